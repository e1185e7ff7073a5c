#pragma once

// The launcher menu: a transparent backdrop over the whole window (a press on it closes the
// launcher) and a fixed-width panel beside the side panel that lists the recent sessions, or the
// recent locations, catalog projects and the entries that open the pickers and dialogs.

#include "agents/launcher/state.h"
#include "app_runtime/view_element.h"
#include "workspace/state.h"

namespace velbrin::view {

// The messages of the five entries at the foot of the new-session menu, in their order.
struct LauncherEntries {
  app::AppMessage local_folder;
  app::AppMessage wsl_folder;
  app::AppMessage ssh_host;
  app::AppMessage join_live_session;
  app::AppMessage agent_bridge;
};

// `anchor_x` is where the panel's right edge goes (the panel keeps to the window's left edge).
// Called only while the launcher has rows.
AppElement launcher_menu_view(const app::LauncherOverlay& launcher, app::LauncherKind kind, float anchor_x,
                              app::AppMessage close, const LauncherEntries& entries,
                              const theme::ThemeTokens& palette);

// The x the panel's right edge is placed at in the window: beside an Agent Dock side panel, else
// at 286.
float launcher_menu_anchor_x(const app::WorkspaceState& workspace, app::WindowId window);

}  // namespace velbrin::view
