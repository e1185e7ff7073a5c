#pragma once

// The launch presets editor of the settings page: the presets of launch_config.json listed,
// one edited in a form, saved, deleted after a confirmation, and new ones added. Every message
// does nothing while the settings page or the editor is closed.

#include "agent_state/state.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/state.h"

namespace velbrin::settings_dialog {

// Lists the file's presets with no form open.
void open_launch_presets_editor(SettingsDialogState& settings_dialog, const agent_state::AgentsState& agents);
void close_launch_presets_editor(SettingsDialogState& settings_dialog);
void pick_launch_preset(SettingsDialogState& settings_dialog, const std::string& id);
// A form for a preset not yet saved, with the launch options' first choices, a fresh id and
// a name no preset has.
void new_launch_preset(SettingsDialogState& settings_dialog, agent_state::AgentsState& agents);

void edit_launch_preset_name(SettingsDialogState& settings_dialog, std::string text);
void pick_launch_preset_agent(SettingsDialogState& settings_dialog, session::AgentKind agent);
void pick_launch_preset_model(SettingsDialogState& settings_dialog, std::optional<std::string> model);
void pick_launch_preset_permission(SettingsDialogState& settings_dialog,
                                   agent_state::PermissionChoice choice);
void pick_launch_preset_effort(SettingsDialogState& settings_dialog, std::optional<std::string> effort);
void pick_launch_preset_provider(SettingsDialogState& settings_dialog,
                                 std::optional<std::string> provider_id);
void edit_launch_preset_env(SettingsDialogState& settings_dialog, runtime::TextEditorAction action);

// Writes the form's preset into the file as it is now, in its place (a new one last), keeping
// the other presets and the defaults. A refused name or a failed write is shown in the editor's
// error line and the form stays as typed.
void save_launch_preset_form(SettingsDialogState& settings_dialog, const agent_state::AgentsState& agents);
// Asks first for a saved preset; a new one not yet saved is only dropped.
void ask_delete_launch_preset(SettingsDialogState& settings_dialog);
// Removes the preset and the defaults that name it from the file; a failed write keeps the form.
void confirm_delete_launch_preset(SettingsDialogState& settings_dialog,
                                  const agent_state::AgentsState& agents);

}  // namespace velbrin::settings_dialog
