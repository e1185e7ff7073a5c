#pragma once

// The grid a new session starts with: the grid its pane is drawn at once docked, so that the
// program's first output is laid out for the size it keeps.

#include "pane_state/pane_view_state.h"
#include "panes/pane_grids.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

inline constexpr pane_state::GridSize kFallbackGrid{100, 30};

// Laid out as the target window will be with the pane docked at `place`; without that layout
// (no window size known yet), the estimate below.
pane_state::GridSize initial_terminal_size(const runtime::PanesState& panes,
                                           const runtime::WorkspaceState& workspace,
                                           const WindowContentView& content, NewPanePlace place = AsNewTab{});

// What the target window's dock roughly offers a single group at the current cell size; 100 × 30
// without a window or a fit.
pane_state::GridSize estimated_terminal_size(const runtime::PanesState& panes,
                                             const runtime::WorkspaceState& workspace);

// The grid one window's dock offers a single tab group at the current cell size; none when a
// side of it holds no cell.
std::optional<pane_state::GridSize> terminal_grid_for_window(const runtime::PanesState& panes,
                                                             const runtime::WindowState& window);

// The same for the window with this id at the given logical size (its side panel measured at the
// window's stored size); none for an unknown window.
std::optional<pane_state::GridSize> pane_grid_for_window(const runtime::PanesState& panes,
                                                         const runtime::WorkspaceState& workspace,
                                                         runtime::WindowId window, float width, float height);

}  // namespace velbrin::panes
