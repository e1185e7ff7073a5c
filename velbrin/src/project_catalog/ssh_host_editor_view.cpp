#include "project_catalog/ssh_host_editor_view.h"

#include <fmt/format.h>

#include "app_runtime/dialog_buttons.h"
#include "project_catalog/messages.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/ssh_host_fields.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

app::AppMessage field_edit(projects::SshHostField field, std::string text) {
  return app::SshHostFieldChanged{std::move(text), static_cast<std::uint8_t>(field)};
}

using Problems = std::vector<projects::SshHostFormProblem>;

// The room under a field for why it stops the save, kept while the field is fine.
void add_reason(std::vector<AppElement>& column, const Problems& problems, projects::SshHostFormPart part,
                const app::LookState& look) {
  std::optional<AppElement> reason;
  for (const projects::SshHostFormProblem& problem : problems)
    if (problem.part == part && !reason) reason = field_reason(problem.text, problem.missing, look);
  column.push_back(line_slot(std::move(reason), 10));
}

projects::SshHostFormPart part_of(projects::SshHostField field) {
  switch (field) {
    case projects::SshHostField::DisplayName:
      return projects::SshHostFormPart::DisplayName;
    case projects::SshHostField::Hostname:
      return projects::SshHostFormPart::Hostname;
    case projects::SshHostField::User:
      return projects::SshHostFormPart::User;
    case projects::SshHostField::Port:
      break;
  }
  return projects::SshHostFormPart::Port;
}

AppElement alias_chooser(const projects::SshHostForm& form) {
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < form.alias_choices.size() && form.alias; ++i)
    if (form.alias_choices[i] == *form.alias) chosen = i;
  return ui::pick_list(form.alias_choices, chosen)
      .placeholder(ui_text::fixed_text("Select an alias"))
      .size(shared_widgets::kFormFieldTextSize)
      .width(Length::fill())
      .on_select([names = form.alias_choices](std::size_t i) -> app::AppMessage {
        if (i >= names.size()) return app::Ignored{};
        return app::ChooseSshHostAlias{names[i]};
      });
}

// Enter in a field does what Save does: saves a valid form, or says why the first field that is
// not valid stops it.
std::optional<app::AppMessage> field_submit(const projects::SshHostForm& form) {
  if (form.saving) return std::nullopt;
  return app::SaveSshHost{};
}

AppElement target_fields(const projects::SshHostForm& form, const Problems& problems,
                         const app::LookState& look) {
  std::vector<AppElement> fields;
  if (!form.manual) {
    fields.push_back(ui::text(ui_text::fixed_text("SSH config alias")).size(10).line_height(1.3f));
    fields.push_back(alias_chooser(form));
    add_reason(fields, problems, projects::SshHostFormPart::Alias, look);
  }
  for (shared_widgets::HostFieldRow& row : shared_widgets::host_form_rows(form)) {
    fields.push_back(shared_widgets::host_form_field<app::AppMessage>(
        row.label, std::move(row.value), row.field, field_edit, field_submit(form)));
    add_reason(fields, problems, part_of(row.field), look);
  }
  return ui::column(std::move(fields)).spacing(4);
}

// The status line tells the last test's answer: a host it could not reach or sign in to is an error.
bool test_failed(const app::ProjectDialogs& dialogs, const projects::SshHostForm& form) {
  const std::optional<std::string>& id = form.existing_id ? form.existing_id : form.tested_id;
  if (form.testing || !id) return false;
  const auto tested = dialogs.host_states.find(*id);
  if (tested == dialogs.host_states.end()) return false;
  return tested->second.state == app::HostConnectionState::Unreachable ||
         tested->second.state == app::HostConnectionState::AuthRequired;
}

// What the last test and the last save said, the status over the error.
std::optional<AppElement> outcome_lines(const app::ProjectDialogs& dialogs, const projects::SshHostForm& form,
                                        const app::LookState& look) {
  std::vector<AppElement> lines;
  if (form.status)
    lines.push_back(
        label(*form.status, 10,
              token(look, test_failed(dialogs, form) ? ThemeSlot::error : ThemeSlot::text_secondary)));
  if (form.error) lines.push_back(label(*form.error, 10, token(look, ThemeSlot::error)));
  if (lines.empty()) return std::nullopt;
  return ui::column(std::move(lines)).spacing(8);
}

AppElement button_row(const app::SshHostEditor& editor, bool valid, const theme::ThemeTokens& palette) {
  const projects::SshHostForm& form = editor.form;
  std::vector<AppElement> row;
  row.push_back(form.existing_id ? secondary_dialog_button("Delete", app::AskDeleteSshHost{}, palette)
                                 : ui::space(Length::fixed(0), Length::fixed(0)));
  row.push_back(ui::horizontal_space());
  row.push_back(secondary_dialog_button(
      form.testing ? "Testing..." : "Test connection",
      !form.testing && valid ? std::optional<app::AppMessage>(app::TestSshHost{}) : std::nullopt, palette));
  row.push_back(secondary_dialog_button("Cancel", app::CloseSshHostForm{}, palette));
  row.push_back(primary_dialog_button(form.saving ? "Saving..." : "Save",
                                      projects::can_save_ssh_host_form(form)
                                          ? std::optional<app::AppMessage>(app::SaveSshHost{})
                                          : std::nullopt,
                                      palette));
  return ui::row(std::move(row)).spacing(4).width(Length::fill()).align_y(element::Align::center);
}

}  // namespace

std::optional<AppElement> ssh_host_editor_view(const app::ProjectCatalogState& catalog,
                                               const app::LookState& look) {
  if (!catalog.project_dialogs.ssh_host_editor) return std::nullopt;
  const app::SshHostEditor& editor = *catalog.project_dialogs.ssh_host_editor;
  const projects::SshHostForm& form = editor.form;
  const Problems problems = projects::ssh_host_form_problems(form);
  std::vector<AppElement> column;
  column.push_back(fixed_label(form.existing_id ? "Edit SSH host" : "Add SSH host", 13,
                               token(look, ThemeSlot::text_primary)));
  column.push_back(fixed_label("Open sessions keep their existing connection when a host is edited.", 10,
                               token(look, ThemeSlot::text_muted)));
  column.push_back(ui::text(ui_text::fixed_text("Name")).size(10).line_height(1.3f));
  AppElement name = ui::text_input(ui_text::fixed_text("Display name"), form.name)
                        .size(shared_widgets::kFormFieldTextSize)
                        .padding(4)
                        .on_input([](std::string t) {
                          return field_edit(projects::SshHostField::DisplayName, std::move(t));
                        })
                        .id(std::string(kSshHostNameInputId));
  if (std::optional<app::AppMessage> submit = field_submit(form))
    name = std::move(name).on_submit(std::move(*submit));
  column.push_back(std::move(name));
  add_reason(column, problems, projects::SshHostFormPart::DisplayName, look);
  const auto mode_look = [&](bool chosen) {
    return chosen ? primary_button_style(look.theme) : secondary_button_style(look.theme);
  };
  column.push_back(
      ui::row(shared_widgets::host_mode_button<app::AppMessage>(
                  "SSH config", !form.manual, app::SetSshHostFormMode{false}, mode_look(!form.manual)),
              shared_widgets::host_mode_button<app::AppMessage>(
                  "Manual", form.manual, app::SetSshHostFormMode{true}, mode_look(form.manual)))
          .spacing(4));
  column.push_back(target_fields(form, problems, look));
  column.push_back(line_slot(outcome_lines(catalog.project_dialogs, form, look), 10));
  if (editor.delete_confirmation) {
    const std::string question =
        fmt::format("Delete this host and its {} configured project(s)?", *editor.delete_confirmation);
    column.push_back(ui::container(ui::column(ui::text(ui_text::localized_text(question))
                                                  .line_height(1.3f)
                                                  .color(token(look, ThemeSlot::error)),
                                              dialog_button("Confirm delete", app::ConfirmDeleteSshHost{}))
                                       .spacing(4))
                         .padding(4));
  }
  column.push_back(button_row(editor, problems.empty(), look.theme));
  AppElement card = ui::container(ui::column(std::move(column)).spacing(8).padding(16))
                        .width(520)
                        .style(widget_style::plain_card_style(token(look, ThemeSlot::bg_surface),
                                                              token(look, ThemeSlot::border), 1, 8))
                        .id("velbrin-ssh-host-editor");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CloseSshHostForm{}, look.theme,
                                                      Padding{});
}

}  // namespace velbrin::view
