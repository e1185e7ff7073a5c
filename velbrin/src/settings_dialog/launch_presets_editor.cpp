/*
 * Carries out the messages of the launch presets editor on state nested in the settings editor.
 * Opening reads the presets from disk; picking or starting a preset fills one form, and edits
 * change only that form. Saving and deleting go through write_presets, which reads the file again,
 * changes it, saves it and only then refreshes the list. The form, the error line and the delete
 * question belong together, so each step that moves on from one resets the others where needed.
 */
#include "settings_dialog/launch_presets_editor.h"

#include <algorithm>
#include <utility>

#include "agent_launch/env_lines.h"
#include "agents/codex/catalogue.h"
#include "agents/launcher/launches.h"
#include "ui_rules/launch_options_form.h"
#include "ui_rules/launch_preset_edit.h"
#include "ui_text/interface_language.h"

namespace velbrin::settings_dialog {
namespace {

stores::LaunchConfigStore config_store(const agent_state::AgentsState& agents) {
  return {agents.launch_config_store};
}

// Null while the settings page or the presets editor is closed. The pointer leads into nested
// optionals, so it holds only until one of them is reset or replaced.
LaunchPresetsEditor* editor_of(SettingsDialogState& settings_dialog) {
  if (!settings_dialog.settings_editor || !settings_dialog.settings_editor->presets_editor) return nullptr;
  return &*settings_dialog.settings_editor->presets_editor;
}

LaunchPresetForm form_of(const stores::LaunchPreset& preset) {
  LaunchPresetForm form;
  form.id = preset.id;
  form.saved = true;
  form.name = preset.name;
  form.choices = {preset.tool,   preset.model,       preset.permission,
                  preset.effort, preset.provider_id, preset.env};
  // The environment is held twice: parsed in `choices` and as text in the editor. Later edits
  // change the text and parse it again.
  form.env_editor.text = agent_launch::format_env_lines(preset.env);
  return form;
}

// A change of the open form; it clears an earlier error and a pending delete question.
template <class Change>
void with_form(SettingsDialogState& settings_dialog, Change change) {
  LaunchPresetsEditor* editor = editor_of(settings_dialog);
  if (!editor || !editor->form) return;
  editor->error.reset();
  editor->form->delete_confirmation = false;
  change(*editor->form);
}

// Applies the change to the file as it is on disk now and saves it; the editor then lists the
// file as saved. Gives whether the file was written.
template <class Change>
bool write_presets(const agent_state::AgentsState& agents, LaunchPresetsEditor& editor, Change change) {
  // The editor's own list may be older than the file. Changing a fresh copy keeps presets that
  // were written there since the editor opened.
  stores::LaunchConfigFile file = stores::load_launch_config(config_store(agents));
  // A change that gives false must set the error itself; nothing is written and the list stays as
  // it was.
  if (!change(file)) return false;
  if (!stores::save_launch_config(config_store(agents), file)) {
    editor.error = ui_text::fixed_text("Launch presets could not be saved.");
    return false;
  }
  editor.presets = std::move(file.presets);
  return true;
}

}  // namespace

void open_launch_presets_editor(SettingsDialogState& settings_dialog,
                                const agent_state::AgentsState& agents) {
  if (!settings_dialog.settings_editor) return;
  LaunchPresetsEditor editor;
  editor.presets = stores::load_launch_config(config_store(agents)).presets;
  editor.codex_catalogue = agents::local_codex_catalogue();
  // Assigning replaces an editor that is already open, together with its form and error.
  settings_dialog.settings_editor->presets_editor = std::move(editor);
}

void close_launch_presets_editor(SettingsDialogState& settings_dialog) {
  if (settings_dialog.settings_editor) settings_dialog.settings_editor->presets_editor.reset();
}

void pick_launch_preset(SettingsDialogState& settings_dialog, const std::string& id) {
  LaunchPresetsEditor* editor = editor_of(settings_dialog);
  if (!editor) return;
  const auto found = std::ranges::find(editor->presets, id, &stores::LaunchPreset::id);
  // An id that is no longer listed leaves the open form and its error alone.
  if (found == editor->presets.end()) return;
  editor->form = form_of(*found);
  editor->error.reset();
}

void new_launch_preset(SettingsDialogState& settings_dialog, agent_state::AgentsState& agents) {
  LaunchPresetsEditor* editor = editor_of(settings_dialog);
  if (!editor) return;
  LaunchPresetForm form;
  form.id = ui_rules::new_launch_preset_id(agents::unix_time_ms(), agents.launch_preset_counter);
  // The name is fresh against the list as last loaded; saving checks it again against the file.
  form.name = ui_rules::fresh_launch_preset_name(form.choices.tool, editor->presets);
  // The new preset is not added to the list. Its `saved` stays false until a write succeeds, and
  // that decides whether Delete has to ask.
  editor->form = std::move(form);
  editor->error.reset();
}

void edit_launch_preset_name(SettingsDialogState& settings_dialog, std::string text) {
  with_form(settings_dialog, [&](LaunchPresetForm& form) { form.name = std::move(text); });
}

void pick_launch_preset_agent(SettingsDialogState& settings_dialog, session::AgentKind agent) {
  with_form(settings_dialog, [&](LaunchPresetForm& form) {
    // The whole set of choices is passed through for the new agent, rather than only the tool
    // being overwritten.
    form.choices = ui_rules::choices_for_agent(std::move(form.choices), agent_state::preset_agent(agent));
  });
}

void pick_launch_preset_model(SettingsDialogState& settings_dialog, std::optional<std::string> model) {
  with_form(settings_dialog, [&](LaunchPresetForm& form) { form.choices.model = std::move(model); });
}

void pick_launch_preset_permission(SettingsDialogState& settings_dialog,
                                   agent_state::PermissionChoice choice) {
  with_form(settings_dialog, [&](LaunchPresetForm& form) {
    form.choices.permission = agent_state::launch_permission_of(choice);
  });
}

void pick_launch_preset_effort(SettingsDialogState& settings_dialog, std::optional<std::string> effort) {
  with_form(settings_dialog, [&](LaunchPresetForm& form) {
    form.choices.effort = agent_state::launch_effort_of(std::move(effort));
  });
}

void pick_launch_preset_provider(SettingsDialogState& settings_dialog,
                                 std::optional<std::string> provider_id) {
  with_form(settings_dialog,
            [&](LaunchPresetForm& form) { form.choices.provider_id = std::move(provider_id); });
}

void edit_launch_preset_env(SettingsDialogState& settings_dialog, runtime::TextEditorAction action) {
  with_form(settings_dialog, [&](LaunchPresetForm& form) {
    runtime::apply_text_editor_action(form.env_editor, std::move(action));
    // Parsed after the action, so the choices match the new text. The text itself stays as typed,
    // and a half-written line is not lost.
    form.choices.env = agent_launch::parse_env_lines(form.env_editor.text);
  });
}

void save_launch_preset_form(SettingsDialogState& settings_dialog, const agent_state::AgentsState& agents) {
  LaunchPresetsEditor* editor = editor_of(settings_dialog);
  if (!editor || !editor->form) return;
  // This reference stays valid across write_presets, which touches the editor's list and error but
  // not its form.
  LaunchPresetForm& form = *editor->form;
  form.delete_confirmation = false;
  editor->error.reset();
  std::string name;
  const bool written = write_presets(agents, *editor, [&](stores::LaunchConfigFile& file) {
    // Checked against the file just read, not the editor's list; the form's id goes along to tell
    // the preset's own entry from the others.
    auto checked = ui_rules::checked_launch_preset_name(form.name, file.presets, form.id);
    if (!checked) {
      editor->error = std::move(checked.error());
      return false;
    }
    name = std::move(*checked);
    stores::replace_launch_preset(file, ui_rules::preset_from_launch_options(form.id, name, form.choices));
    return true;
  });
  if (!written) return;
  // The checked name reaches the form only after the write succeeded, so a failure leaves the
  // typed name in place.
  form.name = std::move(name);
  form.saved = true;
}

void ask_delete_launch_preset(SettingsDialogState& settings_dialog) {
  LaunchPresetsEditor* editor = editor_of(settings_dialog);
  if (!editor || !editor->form) return;
  if (!editor->form->saved) {
    editor->form.reset();
    editor->error.reset();
    return;
  }
  editor->form->delete_confirmation = true;
}

void confirm_delete_launch_preset(SettingsDialogState& settings_dialog,
                                  const agent_state::AgentsState& agents) {
  LaunchPresetsEditor* editor = editor_of(settings_dialog);
  // Without an open question the message does nothing. If a name edit clears the question, a
  // confirmation arriving after it deletes nothing.
  if (!editor || !editor->form || !editor->form->delete_confirmation) return;
  editor->error.reset();
  const std::string id = editor->form->id;
  const bool written = write_presets(agents, *editor, [&](stores::LaunchConfigFile& file) {
    // The change reports true even if the preset has already gone from the file, so the file is
    // saved and the form closes all the same.
    stores::remove_launch_preset(file, id);
    return true;
  });
  if (written) {
    editor->form.reset();
  } else {
    // write_presets has set the error by now. Dropping the question means another try starts again
    // from Delete.
    editor->form->delete_confirmation = false;
  }
}

}  // namespace velbrin::settings_dialog
