/*
 * Turns a window's logical size into terminal columns and rows. The paths for a stored window, for
 * a window id with a given size and for the estimate meet in grid_at_size, which takes off the
 * fixed chrome, the side panel and the margins and divides by the cell size. The initial size
 * prefers the grid from new_pane_grid, then that estimate, then kFallbackGrid. All of it only
 * reads the state it is given.
 */
#include "panes/initial_size.h"

#include <algorithm>
#include <cmath>

#include "runtime/side_panel_geometry.h"

namespace velbrin::panes {
namespace {

constexpr float kChromeHeight = 91;  // title bar, tab bar, status bar and borders
constexpr float kMinimumExtent = 80;
constexpr float kSideMargins = 8;

std::uint16_t cells_in(float length, float cell) {
  // A partly visible cell does not count, so 709 units at 18 per cell give 39, not 39.4. The clamp
  // comes before the cast because converting an out-of-range floating value to an integer is
  // undefined.
  const double count = std::floor(static_cast<double>(length) / cell);
  return static_cast<std::uint16_t>(std::clamp(count, 0.0, 65535.0));
}

const runtime::WindowState* chosen_window(const runtime::WorkspaceState& workspace) {
  // The remembered id may no longer be in the map, so it is looked up and not trusted; the map's
  // first window stands in.
  if (workspace.last_focused_window) {
    if (const auto found = workspace.window_states.find(*workspace.last_focused_window);
        found != workspace.window_states.end())
      return &found->second;
  }
  return workspace.window_states.empty() ? nullptr : &workspace.window_states.begin()->second;
}

std::optional<pane_state::GridSize> grid_at_size(const runtime::PanesState& panes,
                                                 const runtime::WindowState& window, element::Size size) {
  // Written as a negated test so that NaN is refused along with zero and negative sizes, before
  // anything divides by them.
  if (!(panes.cell_size.width > 0) || !(panes.cell_size.height > 0)) return std::nullopt;
  const float inset = runtime::side_panel_inset(window);
  // A window 150 high leaves 59 after the chrome, which is raised to 80 and gives 4 rows at 18 per
  // cell.
  const std::uint16_t rows =
      cells_in(std::max(size.height - kChromeHeight, kMinimumExtent), panes.cell_size.height);
  const std::uint16_t columns =
      cells_in(std::max(size.width - inset - kSideMargins, kMinimumExtent), panes.cell_size.width);
  // The raised extent can still be smaller than one cell: 80 units at a cell height of 90 floor to
  // zero rows.
  if (rows == 0 || columns == 0) return std::nullopt;
  return pane_state::GridSize{columns, rows};
}

}  // namespace

std::optional<pane_state::GridSize> terminal_grid_for_window(const runtime::PanesState& panes,
                                                             const runtime::WindowState& window) {
  return grid_at_size(panes, window, window.window_size);
}

std::optional<pane_state::GridSize> pane_grid_for_window(const runtime::PanesState& panes,
                                                         const runtime::WorkspaceState& workspace,
                                                         runtime::WindowId window, float width,
                                                         float height) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end()) return std::nullopt;
  return grid_at_size(panes, found->second, element::Size{width, height});
}

pane_state::GridSize initial_terminal_size(const runtime::PanesState& panes,
                                           const runtime::WorkspaceState& workspace,
                                           const WindowContentView& content, NewPanePlace place) {
  // The argument of value_or is evaluated even when new_pane_grid succeeds, so the estimate must
  // stay free of side effects.
  return new_pane_grid(panes, workspace, content, place).value_or(estimated_terminal_size(panes, workspace));
}

pane_state::GridSize estimated_terminal_size(const runtime::PanesState& panes,
                                             const runtime::WorkspaceState& workspace) {
  const runtime::WindowState* window = chosen_window(workspace);
  if (!window) return kFallbackGrid;
  return terminal_grid_for_window(panes, *window).value_or(kFallbackGrid);
}

}  // namespace velbrin::panes
