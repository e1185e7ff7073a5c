/*
 * Reads the active tab index of the focused group, giving none when that index lies past its tabs.
 */
#include "runtime/window_focused_pane.h"

namespace velbrin::runtime {

std::optional<dock::PaneId> window_focused_pane(const WindowState& window) {
  if (!window.dock.focused) return std::nullopt;
  const auto tabs = window.dock.tabs_of(*window.dock.focused);
  if (!tabs || tabs->active >= tabs->panes.size()) return std::nullopt;
  return tabs->panes[tabs->active];
}

}  // namespace velbrin::runtime
