#pragma once

// The settings that take effect in the running program as soon as the editor changes them.

#include <filesystem>
#include <optional>

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/status_notice.h"
#include "live_share/state.h"
#include "panes/pane_grids.h"
#include "panes/state.h"
#include "self_update/state.h"
#include "settings/settings.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Whether a change of the field needs a restart to take effect.
bool setting_needs_restart(settings::SettingField field);

// Applies the working copy's value of a live field to the program; other fields are left alone.
void apply_live_setting(app::PanesState& panes, app::WorkspaceState& workspace, app::LookState& look,
                        app::AgentsState& agents, app::SelfUpdateState& self_update,
                        app::LiveShareState& sharing, app::StatusNoticeState& notice,
                        const view::WindowContentView& content, settings::SettingField field,
                        const settings::Settings& working,
                        const std::optional<std::filesystem::path>& config_dir);

// Every session's screen takes the theme colours, the scrollback limit and the Codex screen mode.
void apply_terminal_settings_to_sessions(const app::PanesState& panes, const app::LookState& look,
                                         const app::AgentsState& agents);

}  // namespace velbrin::handlers
