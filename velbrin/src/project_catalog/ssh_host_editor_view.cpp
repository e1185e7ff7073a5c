/*
 * Builds the SSH host dialog from the catalog state and changes nothing itself: inputs and buttons
 * only carry messages for the edit, mode, test, save, delete and close steps. ssh_host_editor_view
 * works out the form's problems once and hands the same list to the field rows, which show the
 * reasons, and to the button row, where an empty list allows a test. The manual flag decides
 * whether the alias list is shown. Test status, errors and the delete question follow from
 * optional values in the form, the host states and the editor.
 */
#include "project_catalog/ssh_host_editor_view.h"

#include <fmt/format.h>

#include "project_catalog/messages.h"
#include "runtime/dialog_buttons.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/ssh_host_fields.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/container_styles.h"

namespace velbrin::project_catalog {
namespace {

// Packs the field as a byte, which change_ssh_host_editor_field turns back with
// ssh_host_field_from_byte.
runtime::AppMessage field_edit(projects::SshHostField field, std::string text) {
  return SshHostFieldChanged{std::move(text), static_cast<std::uint8_t>(field)};
}

using Problems = std::vector<projects::SshHostFormProblem>;

// The room under a field for why it stops the save, kept while the field is fine.
void add_reason(std::vector<runtime::AppElement>& column, const Problems& problems,
                projects::SshHostFormPart part, const runtime::LookState& look) {
  // Only the first problem of this part is shown: if the port had two, the second would appear
  // once the first was put right. The slot is added even without a reason, so the fields below do
  // not move when one appears.
  std::optional<runtime::AppElement> reason;
  for (const projects::SshHostFormProblem& problem : problems)
    if (problem.part == part && !reason) reason = runtime::field_reason(problem.text, problem.missing, look);
  column.push_back(runtime::line_slot(std::move(reason), 10));
}

projects::SshHostFormPart part_of(projects::SshHostField field) {
  // There is no default case, so a compiler can warn when a new field is not listed. Port leaves
  // the switch for the final return, which gives the function a result on each path.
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

runtime::AppElement alias_chooser(const projects::SshHostForm& form) {
  // Stays empty when no alias is set or the set one is not among the choices, as before the alias
  // job has answered; the list then has no selection. If a name occurs twice, the last one is
  // selected, since the loop does not stop at a match.
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < form.alias_choices.size() && form.alias; ++i)
    if (form.alias_choices[i] == *form.alias) chosen = i;
  return runtime::ui::pick_list(form.alias_choices, chosen)
      .placeholder(ui_text::fixed_text("Select an alias"))
      .size(shared_widgets::kFormFieldTextSize)
      .width(element::Length::fill())
      .on_select([names = form.alias_choices](std::size_t i) -> runtime::AppMessage {
        if (i >= names.size()) return runtime::Ignored{};
        return ChooseSshHostAlias{names[i]};
      });
}

// Enter in a field does what Save does: saves a valid form, or says why the first field that is
// not valid stops it.
std::optional<runtime::AppMessage> field_submit(const projects::SshHostForm& form) {
  // No message while a write is under way, so Enter cannot start a second one. The Save button's
  // can_save_ssh_host_form test is left out on purpose of this path: an invalid form has to reach
  // save_ssh_host, which puts the reason in the form.
  if (form.saving) return std::nullopt;
  return SaveSshHost{};
}

runtime::AppElement target_fields(const projects::SshHostForm& form, const Problems& problems,
                                  const runtime::LookState& look) {
  std::vector<runtime::AppElement> fields;
  // The alias list belongs to the SSH config mode only; the rows below come from host_form_rows in
  // both modes.
  if (!form.manual) {
    fields.push_back(runtime::ui::text(ui_text::fixed_text("SSH config alias")).size(10).line_height(1.3f));
    fields.push_back(alias_chooser(form));
    add_reason(fields, problems, projects::SshHostFormPart::Alias, look);
  }
  for (shared_widgets::HostFieldRow& row : shared_widgets::host_form_rows(form)) {
    // Only the row's value is moved, so its field can still be read for the reason line that
    // follows.
    fields.push_back(shared_widgets::host_form_field<runtime::AppMessage>(
        row.label, std::move(row.value), row.field, field_edit, field_submit(form)));
    add_reason(fields, problems, part_of(row.field), look);
  }
  return runtime::ui::column(std::move(fields)).spacing(4);
}

// The status line tells the last test's answer: a host it could not reach or sign in to is an error.
bool test_failed(const catalog_state::ProjectDialogs& dialogs, const projects::SshHostForm& form) {
  // A host from the catalog is looked up by its own id, while a new one is known only by the id
  // its test used. With neither id, no test has left a mark to read.
  const std::optional<std::string>& id = form.existing_id ? form.existing_id : form.tested_id;
  // While a test runs the answer is false, so the status line is not coloured by an older failure.
  if (form.testing || !id) return false;
  const auto tested = dialogs.host_states.find(*id);
  if (tested == dialogs.host_states.end()) return false;
  // Unreachable and AuthRequired colour the status as an error; a Connected host keeps the
  // secondary text colour.
  return tested->second.state == catalog_state::HostConnectionState::Unreachable ||
         tested->second.state == catalog_state::HostConnectionState::AuthRequired;
}

// What the last test and the last save said, the status over the error.
std::optional<runtime::AppElement> outcome_lines(const catalog_state::ProjectDialogs& dialogs,
                                                 const projects::SshHostForm& form,
                                                 const runtime::LookState& look) {
  std::vector<runtime::AppElement> lines;
  if (form.status)
    lines.push_back(
        runtime::label(*form.status, 10,
                       runtime::token(look, test_failed(dialogs, form) ? theme::ThemeSlot::error
                                                                       : theme::ThemeSlot::text_secondary)));
  if (form.error)
    lines.push_back(runtime::label(*form.error, 10, runtime::token(look, theme::ThemeSlot::error)));
  // Gives nothing instead of an empty column, so the caller's line slot knows that there is no
  // outcome to show.
  if (lines.empty()) return std::nullopt;
  return runtime::ui::column(std::move(lines)).spacing(8);
}

runtime::AppElement button_row(const catalog_state::SshHostEditor& editor, bool valid,
                               const theme::ThemeTokens& palette) {
  const projects::SshHostForm& form = editor.form;
  std::vector<runtime::AppElement> row;
  // A host that is not in the catalog has nothing to delete; an element of zero size takes the
  // button's place. The stretching space after it pushes the other buttons to the far end.
  row.push_back(form.existing_id ? runtime::secondary_dialog_button("Delete", AskDeleteSshHost{}, palette)
                                 : runtime::ui::space(element::Length::fixed(0), element::Length::fixed(0)));
  row.push_back(runtime::ui::horizontal_space());
  // An empty message leaves the button without an action. A test needs a form without problems and
  // no other test running; it does not look at the saving flag.
  row.push_back(runtime::secondary_dialog_button(
      form.testing ? "Testing..." : "Test connection",
      !form.testing && valid ? std::optional<runtime::AppMessage>(TestSshHost{}) : std::nullopt, palette));
  // Cancel keeps its message during a save. The write then goes on without the editor, and
  // finish_ssh_host_write still installs its catalog.
  row.push_back(runtime::secondary_dialog_button("Cancel", CloseSshHostForm{}, palette));
  row.push_back(runtime::primary_dialog_button(form.saving ? "Saving..." : "Save",
                                               projects::can_save_ssh_host_form(form)
                                                   ? std::optional<runtime::AppMessage>(SaveSshHost{})
                                                   : std::nullopt,
                                               palette));
  return runtime::ui::row(std::move(row))
      .spacing(4)
      .width(element::Length::fill())
      .align_y(element::Align::center);
}

}  // namespace

std::optional<runtime::AppElement> ssh_host_editor_view(const catalog_state::ProjectCatalogState& catalog,
                                                        const runtime::LookState& look) {
  // No element while the editor is closed; the references below rely on this check.
  if (!catalog.project_dialogs.ssh_host_editor) return std::nullopt;
  const catalog_state::SshHostEditor& editor = *catalog.project_dialogs.ssh_host_editor;
  const projects::SshHostForm& form = editor.form;
  // Worked out afresh from the form each time the dialog is built, so reasons and buttons follow
  // each edit.
  const Problems problems = projects::ssh_host_form_problems(form);
  std::vector<runtime::AppElement> column;
  column.push_back(runtime::fixed_label(form.existing_id ? "Edit SSH host" : "Add SSH host", 13,
                                        runtime::token(look, theme::ThemeSlot::text_primary)));
  column.push_back(runtime::fixed_label("Open sessions keep their existing connection when a host is edited.",
                                        10, runtime::token(look, theme::ThemeSlot::text_muted)));
  column.push_back(runtime::ui::text(ui_text::fixed_text("Name")).size(10).line_height(1.3f));
  // The name input is built here and not in target_fields, because it stands above the mode
  // buttons. Its id is the one open_ssh_host_editor asks to focus, so both must use the same
  // constant.
  runtime::AppElement name = runtime::ui::text_input(ui_text::fixed_text("Display name"), form.name)
                                 .size(shared_widgets::kFormFieldTextSize)
                                 .padding(4)
                                 .on_input([](std::string t) {
                                   return field_edit(projects::SshHostField::DisplayName, std::move(t));
                                 })
                                 .id(std::string(kSshHostNameInputId));
  // on_submit is added only when there is a message to send; without it Enter in this field does
  // nothing during a save.
  if (std::optional<runtime::AppMessage> submit = field_submit(form))
    name = std::move(name).on_submit(std::move(*submit));
  column.push_back(std::move(name));
  add_reason(column, problems, projects::SshHostFormPart::DisplayName, look);
  // The chosen mode's button gets the primary look and the other the secondary one. With manual
  // false, SSH config is the chosen one.
  const auto mode_look = [&](bool chosen) {
    return chosen ? runtime::primary_button_style(look.theme) : runtime::secondary_button_style(look.theme);
  };
  column.push_back(
      runtime::ui::row(shared_widgets::host_mode_button<runtime::AppMessage>(
                           "SSH config", !form.manual, SetSshHostFormMode{false}, mode_look(!form.manual)),
                       shared_widgets::host_mode_button<runtime::AppMessage>(
                           "Manual", form.manual, SetSshHostFormMode{true}, mode_look(form.manual)))
          .spacing(4));
  column.push_back(target_fields(form, problems, look));
  column.push_back(runtime::line_slot(outcome_lines(catalog.project_dialogs, form, look), 10));
  // Tests whether a count is present, not its size: a count of 0 still asks "Delete this host and
  // its 0 configured project(s)?". The Delete button only sets this count, and the write starts
  // from the confirm button here.
  if (editor.delete_confirmation) {
    const std::string question =
        fmt::format("Delete this host and its {} configured project(s)?", *editor.delete_confirmation);
    column.push_back(runtime::ui::container(
                         runtime::ui::column(runtime::ui::text(ui_text::localized_text(question))
                                                 .line_height(1.3f)
                                                 .color(runtime::token(look, theme::ThemeSlot::error)),
                                             runtime::dialog_button("Confirm delete", ConfirmDeleteSshHost{}))
                             .spacing(4))
                         .padding(4));
  }
  column.push_back(button_row(editor, problems.empty(), look.theme));
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(column)).spacing(8).padding(16))
          .width(520)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("velbrin-ssh-host-editor");
  // The frame is given the same close message as the Cancel button, so both ways of closing are
  // handled alike.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseSshHostForm{}, look.theme,
                                                          element::Padding{});
}

}  // namespace velbrin::project_catalog
