/*
 * Gathers which panes are on screen and how large each window is, then passes a frame interval to
 * the redraw signal and a visibility flag to each live terminal.
 */
#include "workspace/frame_bookkeeping.h"

#include <cmath>

#include "dock/tree.h"
#include "runtime/drawn_window.h"

namespace velbrin::workspace {

std::unordered_set<dock::PaneId> shown_panes(const runtime::WorkspaceState& workspace) {
  std::unordered_set<dock::PaneId> shown;
  for (const auto& [id, window] : workspace.window_states) {
    if (runtime::window_is_drawn(window)) dock::add_active_panes(window.dock, shown);
  }
  return shown;
}

std::vector<redraw::FrameIntervalWindow> frame_interval_windows(const runtime::WorkspaceState& workspace) {
  std::vector<redraw::FrameIntervalWindow> windows;
  for (const auto& [id, window] : workspace.window_states) {
    // A fresh set for each window keeps has_visible_pane about this window alone. It can be true
    // while shown is false, since a window that is not drawn still has active panes.
    std::unordered_set<dock::PaneId> panes;
    dock::add_active_panes(window.dock, panes);
    windows.push_back({.shown = runtime::window_is_drawn(window),
                       .has_visible_pane = !panes.empty(),
                       .width = window.window_size.width,
                       .height = window.window_size.height,
                       .scale_factor = workspace.scale_factor,
                       .zoom_level = static_cast<int>(std::lround(workspace.zoom_level))});
  }
  return windows;
}

void update_frame_bookkeeping(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                              redraw::RedrawSignal& signal) {
  const std::vector<redraw::FrameIntervalWindow> windows = frame_interval_windows(workspace);
  // The current interval goes in with the windows, so the choice can depend on it.
  signal.set_terminal_frame_interval(
      redraw::choose_terminal_frame_interval(redraw::terminal_frame_interval(), windows));
  const std::unordered_set<dock::PaneId> shown = shown_panes(workspace);
  // Live panes outside the shown set are visited too, so a pane that went out of sight gets false
  // stored.
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    panes.panes.find(pane)->terminal->visible.store(shown.contains(pane));
  }
}

}  // namespace velbrin::workspace
