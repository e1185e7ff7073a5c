#pragma once

// The cell grid of the terminal in each tab group of a window, measured on the window's content
// laid out as its host lays it out: the size each pane's surface reports once it is drawn. A
// pane's pty gets this size before the pane is drawn (at its start, after a font change), so its
// program never sees a size that a moment later changes.

#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "dock/tree.h"
#include "pane_state/pane_view_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// A window's content as the root draws it, with every feature's part: the grids are measured on
// it. `window` may be a state the window has not taken yet.
using WindowContentView =
    std::function<runtime::AppElement(runtime::WindowId id, const runtime::WindowState& window)>;

struct GroupGrid {
  dock::NodeId group;
  pane_state::GridSize grid;
  friend bool operator==(const GroupGrid&, const GroupGrid&) = default;
};

// Every tab group showing a tab, in the order of the dock's leaves; nothing for an unknown or
// collapsed window, or one whose size is not known yet.
std::vector<GroupGrid> window_group_grids(const runtime::PanesState& panes,
                                          const runtime::WorkspaceState& workspace,
                                          const WindowContentView& content, runtime::WindowId id);

// The grid of every pane of `tree`, shown by the window in place of its dock.
std::vector<std::pair<dock::PaneId, pane_state::GridSize>> pane_grids_in(
    const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
    const WindowContentView& content, runtime::WindowId id, dock::DockTree tree);

// Where a pane about to start will be docked in the target window: as the last tab of the
// focused group, or in a new group beside it.
struct AsNewTab {};
struct BesideFocused {
  dock::SplitDirection direction = dock::SplitDirection::Right;
};
using NewPanePlace = std::variant<AsNewTab, BesideFocused>;

// The grid a pane docked at `place` will be drawn at; none without a target window with a
// focused group, or when the window's size is not known yet.
std::optional<pane_state::GridSize> new_pane_grid(const runtime::PanesState& panes,
                                                  const runtime::WorkspaceState& workspace,
                                                  const WindowContentView& content, NewPanePlace place);

}  // namespace velbrin::panes
