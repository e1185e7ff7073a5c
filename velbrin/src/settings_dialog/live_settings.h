#pragma once

// The settings that take effect in the running program as soon as the editor changes them.

#include <filesystem>
#include <optional>

#include "panes/pane_grids.h"
#include "settings/settings.h"
#include "settings_dialog/slices.h"

namespace velbrin::settings_dialog {

// Whether a change of the field needs a restart to take effect.
bool setting_needs_restart(settings::SettingField field);

// Applies the working copy's value of a live field to the program; other fields are left alone.
void apply_live_setting(const SettingsSlices& slices, const panes::WindowContentView& content,
                        settings::SettingField field, const settings::Settings& working,
                        const std::optional<std::filesystem::path>& config_dir);

// Every session's screen takes the theme colours, the scrollback limit and the Codex screen mode.
void apply_terminal_settings_to_sessions(const runtime::PanesState& panes, const runtime::LookState& look,
                                         const agent_state::AgentsState& agents);

}  // namespace velbrin::settings_dialog
