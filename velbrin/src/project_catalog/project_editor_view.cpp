#include "project_catalog/project_editor_view.h"

#include "app_runtime/dialog_buttons.h"
#include "project_catalog/field_mappers.h"
#include "project_catalog/messages.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

constexpr float kFolderListHeight = 180;

AppElement caption(std::string_view english) {
  return ui::text(ui_text::fixed_text(english)).size(10).line_height(1.3f);
}

// The caption over the input, and under it the room for why the editor cannot save while the
// field is empty.
AppElement text_block(std::string_view english, AppElement input, const projects::ProjectForm& form,
                      projects::ProjectFormPart part, const app::LookState& look) {
  std::optional<AppElement> reason;
  for (const projects::ProjectFormProblem& problem : projects::project_form_problems(form))
    if (problem.part == part && !reason) reason = field_reason(problem.text, true, look);
  return ui::column(caption(english), std::move(input), line_slot(std::move(reason), 10)).spacing(2);
}

// Enter in a field does what Save does: saves a valid form, or says why the first field that is
// not valid stops it.
AppElement editor_input(std::string_view placeholder, const std::string& value, bool directory,
                        const projects::ProjectForm& form) {
  AppElement input = ui::text_input(ui_text::fixed_text(placeholder), value)
                         .size(shared_widgets::kFormFieldTextSize)
                         .padding(4)
                         .width(Length::fill())
                         .on_input(project_field_message(directory));
  if (!form.saving) input = std::move(input).on_submit(app::SaveProject{});
  return input;
}

AppElement folder_list(const std::vector<std::string>& folders, const app::LookState& look) {
  std::vector<AppElement> entries;
  for (const std::string& folder : folders) {
    entries.push_back(
        ui::button(ui::text("\u25b8 " + folder).size(shared_widgets::kFormFieldTextSize).line_height(1.3f))
            .width(Length::fill())
            .padding(Padding::symmetric(5, 10))
            .on_press(app::OpenProjectSubfolder{folder}));
  }
  if (entries.empty())
    entries.push_back(fixed_label("No subfolders", 10, token(look, ThemeSlot::text_muted)));
  AppElement list = ui::scrollable(ui::column(std::move(entries)).spacing(2).width(Length::fill()))
                        .height(kFolderListHeight)
                        .scrollbar(element::Scrollbar{8, 10, 0, std::nullopt});
  return ui::container(std::move(list)).padding(2).width(Length::fill());
}

std::optional<AppElement> folder_browser(const projects::FolderBrowseState& browse,
                                         const app::LookState& look) {
  if (const auto* loaded = std::get_if<projects::folder_browse::Loaded>(&browse)) {
    AppElement top = ui::row(secondary_dialog_button("Up", app::ProjectFolderUp{}, look.theme),
                             fixed_label("Choose this directory or open a subfolder", 10,
                                         token(look, ThemeSlot::text_muted)))
                         .spacing(4)
                         .align_y(element::Align::center);
    return ui::column(std::move(top), folder_list(loaded->folders, look)).spacing(4);
  }
  if (const auto* failed = std::get_if<projects::folder_browse::Failed>(&browse)) {
    return ui::column(label(failed->message, 10, token(look, ThemeSlot::error)),
                      secondary_dialog_button("Up", app::ProjectFolderUp{}, look.theme))
        .spacing(4);
  }
  return std::nullopt;
}

AppElement button_row(const projects::ProjectForm& form, const theme::ThemeTokens& palette) {
  std::vector<AppElement> row;
  row.push_back(form.is_edit ? secondary_dialog_button("Remove", app::AskRemoveProject{}, palette)
                             : ui::space(Length::fixed(0), Length::fixed(0)));
  row.push_back(ui::horizontal_space());
  row.push_back(secondary_dialog_button("Cancel", app::CloseProjectEditor{}, palette));
  row.push_back(primary_dialog_button(form.saving ? "Saving..." : "Save",
                                      projects::can_submit_project_form(form)
                                          ? std::optional<app::AppMessage>(app::SaveProject{})
                                          : std::nullopt,
                                      palette));
  return ui::row(std::move(row)).spacing(4).width(Length::fill()).align_y(element::Align::center);
}

}  // namespace

std::optional<AppElement> project_editor_view(const app::ProjectCatalogState& catalog,
                                              const app::LookState& look) {
  if (!catalog.project_dialogs.project_editor) return std::nullopt;
  const projects::ProjectForm& form = *catalog.project_dialogs.project_editor;
  const bool loading = std::holds_alternative<projects::folder_browse::Loading>(form.browse);
  std::vector<AppElement> column;
  column.push_back(
      fixed_label(form.is_edit ? "Edit project" : "Add project", 13, token(look, ThemeSlot::text_primary)));
  column.push_back(label(ui_text::localized_text("Location: " + form.target_label), 10,
                         token(look, ThemeSlot::text_muted)));
  column.push_back(
      text_block("Project name",
                 editor_input("Project name", form.name, false, form).id(std::string(kProjectNameInputId)),
                 form, projects::ProjectFormPart::Name, look));
  column.push_back(text_block("Project directory",
                              ui::row(editor_input("Project directory", form.directory, true, form),
                                      secondary_dialog_button(loading ? "Loading\u2026" : "Browse\u2026",
                                                              app::BrowseProjectFolder{}, look.theme))
                                  .spacing(4)
                                  .width(Length::fill()),
                              form, projects::ProjectFormPart::Directory, look));
  column.push_back(line_slot(
      form.error ? std::optional(label(*form.error, 10, token(look, ThemeSlot::error))) : std::nullopt, 10));
  if (std::optional<AppElement> browser = folder_browser(form.browse, look))
    column.push_back(std::move(*browser));
  if (form.confirm_remove) {
    column.push_back(
        ui::container(ui::column(ui::text(ui_text::fixed_text(
                                              "Remove this configured project? Running sessions stay open."))
                                     .line_height(1.3f)
                                     .color(token(look, ThemeSlot::error)),
                                 dialog_button("Confirm remove", app::ConfirmRemoveProject{}))
                          .spacing(4))
            .padding(4));
  }
  column.push_back(button_row(form, look.theme));
  AppElement card = ui::container(ui::column(std::move(column)).spacing(8).padding(16))
                        .width(520)
                        .style(widget_style::plain_card_style(token(look, ThemeSlot::bg_surface),
                                                              token(look, ThemeSlot::border), 1, 8))
                        .id("velbrin-project-editor");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CloseProjectEditor{}, look.theme,
                                                      Padding{});
}

}  // namespace velbrin::view
