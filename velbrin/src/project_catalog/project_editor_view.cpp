/*
 * Draws the project editor card from the form held in the catalog state, which it only reads.
 * Typing, folder presses and buttons come back as messages, so the card changes once the form has
 * been updated and the view is built again. Two values of the form steer it: the browse state
 * decides whether a folder listing, its error or nothing stands under the fields, and the saving
 * flag takes the submit action off the inputs and changes the Save label.
 */
#include "project_catalog/project_editor_view.h"

#include "project_catalog/field_mappers.h"
#include "project_catalog/messages.h"
#include "runtime/dialog_buttons.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/container_styles.h"

namespace velbrin::project_catalog {
namespace {

// Fixed, so a folder with hundreds of entries scrolls inside the list instead of stretching the
// card and pushing the button row down.
constexpr float kFolderListHeight = 180;

runtime::AppElement caption(std::string_view english) {
  return runtime::ui::text(ui_text::fixed_text(english)).size(10).line_height(1.3f);
}

// The caption over the input, and under it the room for why the editor cannot save while the
// field is empty.
runtime::AppElement text_block(std::string_view english, runtime::AppElement input,
                               const projects::ProjectForm& form, projects::ProjectFormPart part,
                               const runtime::LookState& look) {
  // Takes the first problem that belongs to this part and skips the rest. With one problem for the
  // name and one for the directory, each block finds its own, though both walk the same list.
  std::optional<runtime::AppElement> reason;
  for (const projects::ProjectFormProblem& problem : projects::project_form_problems(form))
    if (problem.part == part && !reason) reason = runtime::field_reason(problem.text, true, look);
  // The slot is added with or without a reason, so the widgets below keep their place when the
  // text comes and goes.
  return runtime::ui::column(caption(english), std::move(input), runtime::line_slot(std::move(reason), 10))
      .spacing(2);
}

// Enter in a field does what Save does: saves a valid form, or says why the first field that is
// not valid stops it.
runtime::AppElement editor_input(std::string_view placeholder, const std::string& value, bool directory,
                                 const projects::ProjectForm& form) {
  runtime::AppElement input = runtime::ui::text_input(ui_text::fixed_text(placeholder), value)
                                  .size(shared_widgets::kFormFieldTextSize)
                                  .padding(4)
                                  .width(element::Length::fill())
                                  .on_input(project_field_message(directory));
  // While a save is running the input has no submit message, so a second Enter cannot ask for
  // another write. An invalid form keeps it, unlike the Save button, because the message is what
  // brings up the reason.
  if (!form.saving) input = std::move(input).on_submit(SaveProject{});
  return input;
}

runtime::AppElement folder_list(const std::vector<std::string>& folders, const runtime::LookState& look) {
  std::vector<runtime::AppElement> entries;
  for (const std::string& folder : folders) {
    // The message carries the entry as it was listed, without the marker drawn before it: a row
    // for "src" sends "src". It holds its own copy of the string.
    entries.push_back(
        runtime::ui::button(
            runtime::ui::text("\u25b8 " + folder).size(shared_widgets::kFormFieldTextSize).line_height(1.3f))
            .width(element::Length::fill())
            .padding(element::Padding::symmetric(5, 10))
            .on_press(OpenProjectSubfolder{folder}));
  }
  // Tells a folder that was listed and has no subfolders from one whose listing is not there.
  if (entries.empty())
    entries.push_back(
        runtime::fixed_label("No subfolders", 10, runtime::token(look, theme::ThemeSlot::text_muted)));
  runtime::AppElement list =
      runtime::ui::scrollable(
          runtime::ui::column(std::move(entries)).spacing(2).width(element::Length::fill()))
          .height(kFolderListHeight)
          .scrollbar(element::Scrollbar{8, 10, 0, std::nullopt});
  return runtime::ui::container(std::move(list)).padding(2).width(element::Length::fill());
}

// Draws only a finished listing, good or failed. In the other states, such as Loading, it returns
// nothing and the card leaves the area out.
std::optional<runtime::AppElement> folder_browser(const projects::FolderBrowseState& browse,
                                                  const runtime::LookState& look) {
  if (const auto* loaded = std::get_if<projects::folder_browse::Loaded>(&browse)) {
    runtime::AppElement top =
        runtime::ui::row(runtime::secondary_dialog_button("Up", ProjectFolderUp{}, look.theme),
                         runtime::fixed_label("Choose this directory or open a subfolder", 10,
                                              runtime::token(look, theme::ThemeSlot::text_muted)))
            .spacing(4)
            .align_y(element::Align::center);
    return runtime::ui::column(std::move(top), folder_list(loaded->folders, look)).spacing(4);
  }
  // Up stays available after a failure, so the user can step out of a directory that cannot be
  // listed without editing the path by hand.
  if (const auto* failed = std::get_if<projects::folder_browse::Failed>(&browse)) {
    return runtime::ui::column(
               runtime::label(failed->message, 10, runtime::token(look, theme::ThemeSlot::error)),
               runtime::secondary_dialog_button("Up", ProjectFolderUp{}, look.theme))
        .spacing(4);
  }
  return std::nullopt;
}

runtime::AppElement button_row(const projects::ProjectForm& form, const theme::ThemeTokens& palette) {
  std::vector<runtime::AppElement> row;
  // A new project has nothing to remove. The zero-sized space takes the button's position, so the
  // row has four children in both modes and Cancel and Save keep their index.
  row.push_back(form.is_edit ? runtime::secondary_dialog_button("Remove", AskRemoveProject{}, palette)
                             : runtime::ui::space(element::Length::fixed(0), element::Length::fixed(0)));
  // Takes up the free width, which holds Remove at the left edge and moves Cancel and Save to the
  // right.
  row.push_back(runtime::ui::horizontal_space());
  row.push_back(runtime::secondary_dialog_button("Cancel", CloseProjectEditor{}, palette));
  // Without a message the button cannot be pressed; can_submit_project_form decides that, while
  // the saving flag here only picks the label.
  row.push_back(runtime::primary_dialog_button(form.saving ? "Saving..." : "Save",
                                               projects::can_submit_project_form(form)
                                                   ? std::optional<runtime::AppMessage>(SaveProject{})
                                                   : std::nullopt,
                                               palette));
  return runtime::ui::row(std::move(row))
      .spacing(4)
      .width(element::Length::fill())
      .align_y(element::Align::center);
}

}  // namespace

std::optional<runtime::AppElement> project_editor_view(const catalog_state::ProjectCatalogState& catalog,
                                                       const runtime::LookState& look) {
  // This check must come before the dereference below, as a closed editor has no form.
  if (!catalog.project_dialogs.project_editor) return std::nullopt;
  const projects::ProjectForm& form = *catalog.project_dialogs.project_editor;
  const bool loading = std::holds_alternative<projects::folder_browse::Loading>(form.browse);
  std::vector<runtime::AppElement> column;
  column.push_back(runtime::fixed_label(form.is_edit ? "Edit project" : "Add project", 13,
                                        runtime::token(look, theme::ThemeSlot::text_primary)));
  column.push_back(runtime::label(ui_text::localized_text("Location: " + form.target_label), 10,
                                  runtime::token(look, theme::ThemeSlot::text_muted)));
  // The id must stay on this input: the keyboard focus given when the editor opens finds the field
  // by it.
  column.push_back(
      text_block("Project name",
                 editor_input("Project name", form.name, false, form).id(std::string(kProjectNameInputId)),
                 form, projects::ProjectFormPart::Name, look));
  // Only the label follows the loading state; the button sends the same message either way.
  column.push_back(
      text_block("Project directory",
                 runtime::ui::row(editor_input("Project directory", form.directory, true, form),
                                  runtime::secondary_dialog_button(loading ? "Loading\u2026" : "Browse\u2026",
                                                                   BrowseProjectFolder{}, look.theme))
                     .spacing(4)
                     .width(element::Length::fill()),
                 form, projects::ProjectFormPart::Directory, look));
  // Holds the error of the form as a whole, apart from the reasons under the two fields. Its line
  // is reserved even when there is no error.
  column.push_back(runtime::line_slot(
      form.error
          ? std::optional(runtime::label(*form.error, 10, runtime::token(look, theme::ThemeSlot::error)))
          : std::nullopt,
      10));
  if (std::optional<runtime::AppElement> browser = folder_browser(form.browse, look))
    column.push_back(std::move(*browser));
  // Removal takes two steps: Remove in the button row only asks, and this block, drawn while the
  // question is open, has the one button that sends the confirmation.
  if (form.confirm_remove) {
    column.push_back(
        runtime::ui::container(
            runtime::ui::column(
                runtime::ui::text(
                    ui_text::fixed_text("Remove this configured project? Running sessions stay open."))
                    .line_height(1.3f)
                    .color(runtime::token(look, theme::ThemeSlot::error)),
                runtime::dialog_button("Confirm remove", ConfirmRemoveProject{}))
                .spacing(4))
            .padding(4));
  }
  column.push_back(button_row(form, look.theme));
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(column)).spacing(8).padding(16))
          .width(520)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("velbrin-project-editor");
  // The frame gets the same close message as Cancel, so both ways out end in one handler.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseProjectEditor{}, look.theme,
                                                          element::Padding{});
}

}  // namespace velbrin::project_catalog
