#pragma once

// The launcher menu: a transparent backdrop over the whole window (a press on it closes the
// launcher) and a fixed-width panel beside the side panel that lists the recent sessions, or the
// recent locations, catalog projects and the entries that open the pickers and dialogs.

#include "agent_state/launcher_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// The messages of the five entries at the foot of the new-session menu, in their order.
struct LauncherEntries {
  runtime::AppMessage local_folder;
  runtime::AppMessage wsl_folder;
  runtime::AppMessage ssh_host;
  runtime::AppMessage join_live_session;
  runtime::AppMessage agent_bridge;
};

// `anchor_x` is where the panel's right edge goes (the panel keeps to the window's left edge).
// Called only while the launcher has rows.
runtime::AppElement launcher_menu_view(const agent_state::LauncherOverlay& launcher,
                                       agent_state::LauncherKind kind, float anchor_x,
                                       runtime::AppMessage close, const LauncherEntries& entries,
                                       const theme::ThemeTokens& palette);

// The x the panel's right edge is placed at in the window: beside an Agent Dock side panel, else
// at 286.
float launcher_menu_anchor_x(const runtime::WorkspaceState& workspace, runtime::WindowId window);

}  // namespace velbrin::agents
