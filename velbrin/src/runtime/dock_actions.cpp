/*
 * Carries out pane and tab operations on the workspace's dock trees: moving focus, closing,
 * selecting, docking, dragging and looking up. Operations without an explicit window act on the
 * target window and its focused group, and do nothing when either is missing. Results tell the
 * caller what happened: false or an empty optional means that the request was not carried out, and
 * removed or moved panes are returned by id.
 */
#include "runtime/dock_actions.h"

#include "dock/geometry.h"
#include "runtime/window_focused_pane.h"
#include "runtime/window_keyboard.h"

namespace velbrin::runtime {
namespace {

// The read-only twin of the public function, for callers that hold a const workspace.
const WindowState* target_window_state(const WorkspaceState& workspace) {
  const std::optional<WindowId> target = target_window_id(workspace);
  return target ? find_window_state(workspace, *target) : nullptr;
}

}  // namespace

WindowState* target_window_state(WorkspaceState& workspace) {
  const std::optional<WindowId> target = target_window_id(workspace);
  return target ? find_window_state(workspace, *target) : nullptr;
}

bool move_focus(WorkspaceState& workspace, dock::SplitAxis axis, bool forward) {
  WindowState* window = target_window_state(workspace);
  if (!window || !window->dock.focused) return false;
  const auto neighbour = dock::neighbour_group(window->dock, *window->dock.focused, axis, forward);
  // At the edge of the layout there is no neighbour, and the focus stays where it was.
  if (!neighbour) return false;
  window->dock.focused = neighbour;
  return true;
}

std::optional<dock::PaneId> close_pane(WorkspaceState& workspace, WindowId window_id, dock::NodeId group,
                                       std::size_t index) {
  WindowState* window = find_window_state(workspace, window_id);
  // The group id doubles as an index into `slots`, and a slot can be empty, so a stale id is
  // turned away before the tree is touched.
  if (!window || group.value >= window->dock.slots.size() || !window->dock.slots[group.value]) {
    return std::nullopt;
  }
  return window->dock.remove_tab(group, index);
}

std::optional<TabAddress> focused_tab(const WorkspaceState& workspace) {
  const std::optional<WindowId> target = target_window_id(workspace);
  if (!target) return std::nullopt;
  const dock::DockTree& tree = workspace.window_states.at(*target).dock;
  if (!tree.focused) return std::nullopt;
  const auto tabs = tree.tabs_of(*tree.focused);
  if (!tabs) return std::nullopt;
  // The address names the focused group's active tab; close_focused_pane passes it straight to
  // close_pane.
  return TabAddress{*target, *tree.focused, tabs->active};
}

std::optional<dock::PaneId> close_focused_pane(WorkspaceState& workspace) {
  const std::optional<TabAddress> tab = focused_tab(workspace);
  if (!tab) return std::nullopt;
  return close_pane(workspace, tab->window, tab->group, tab->index);
}

void select_tab(WorkspaceState& workspace, WindowId window_id, dock::NodeId group, std::size_t index) {
  WindowState* window = find_window_state(workspace, window_id);
  if (!window || !window->dock.holds_group(group)) return;
  // Both checks come before any change, so a stale group or index leaves the keyboard mode, active
  // tab and focus alone.
  if (index >= window->dock.tabs_of(group)->panes.size()) return;
  clear_orchestrator_keyboard_mode(*window);
  window->dock.set_active_tab(group, index);
  window->dock.focused = group;
}

bool dock_as_new_tab(WorkspaceState& workspace, dock::PaneId pane) {
  WindowState* window = target_window_state(workspace);
  if (!window || !window->dock.focused) return false;
  const dock::NodeId group = *window->dock.focused;
  const auto tabs = window->dock.tabs_of(group);
  if (!tabs) return false;
  // The number of panes as index puts the new tab after the last one.
  return window->dock.insert_tab(group, tabs->panes.size(), pane).has_value();
}

bool dock_in_split(WorkspaceState& workspace, dock::PaneId pane, dock::SplitDirection direction) {
  WindowState* window = target_window_state(workspace);
  if (!window || !window->dock.focused) return false;
  return window->dock.split_group(*window->dock.focused, direction, pane).has_value();
}

// Takes the tab out of its source, then places it, and puts it back if placing fails. The removal
// comes first because both ends may be in one tree, so everything that can be refused early is
// checked before it.
std::optional<MovedPane> drop_dragged_tab(WorkspaceState& workspace, const DragSource& source,
                                          const DropPlace& place) {
  WindowState* from = find_window_state(workspace, source.window);
  WindowState* to = find_window_state(workspace, place.window);
  if (!from || !to || !from->dock.holds_group(source.group) || !to->dock.holds_group(place.group)) {
    return std::nullopt;
  }
  const auto tabs = from->dock.tabs_of(source.group);
  const bool own_group = source.window == place.window && source.group == place.group;
  // Dropping a whole group on itself, or its only tab, would change nothing or leave no group to
  // split.
  if (own_group && (!source.tab || tabs->panes.size() < 2)) return std::nullopt;

  // A drag that names no tab moves just the group's active pane, not all its panes.
  const std::size_t index = source.tab.value_or(tabs->active);
  const std::optional<dock::PaneId> pane = from->dock.remove_tab(source.group, index);
  if (!pane) return std::nullopt;
  // Worked out after the removal: true when a detached window's root is a group with no panes
  // left. It is only reported; the window is not closed here.
  const bool emptied = from->kind == WindowKind::Detached && from->dock.tabs_of(from->dock.root) &&
                       from->dock.tabs_of(from->dock.root)->panes.empty();

  std::optional<dock::NodeId> placed;
  // The target group is looked up again, since the removal may have changed the very tree it
  // belongs to.
  if (const auto* split = std::get_if<dock::DropSplit>(&place.target)) {
    if (to->dock.holds_group(place.group))
      placed = to->dock.split_group(place.group, split->direction, *pane);
  } else if (to->dock.holds_group(place.group)) {
    // With tabs A B C, dragging A (index 0) to place 2 leaves B C and lowers the place to 1,
    // giving B A C. Dragging C (index 2) to place 0 needs no shift and gives C A B.
    std::size_t at = std::get<dock::DropIntoTabs>(place.target).index;
    // Within its own strip the tab's old place no longer counts once it is taken out.
    if (own_group && at > index) --at;
    if (to->dock.insert_tab(place.group, at, *pane)) placed = place.group;
  }
  // If the source group vanished with its last tab, the first leaf of the tree takes the pane
  // instead.
  if (!placed) {
    // The pane goes back rather than being lost.
    const dock::NodeId back =
        from->dock.holds_group(source.group) ? source.group : from->dock.first_leaf(from->dock.root);
    from->dock.insert_tab(back, index, *pane);
    return std::nullopt;
  }
  return MovedPane{*pane, *placed, emptied};
}

std::optional<dock::PaneId> focused_pane_id(const WorkspaceState& workspace) {
  const WindowState* window = target_window_state(workspace);
  return window ? window_focused_pane(*window) : std::nullopt;
}

std::vector<dock::PaneId> dock_pane_ids(const dock::DockTree& tree) {
  std::vector<dock::PaneId> panes;
  for (const dock::NodeId group : tree.all_leaves()) {
    const auto tabs = tree.tabs_of(group);
    panes.insert(panes.end(), tabs->panes.begin(), tabs->panes.end());
  }
  return panes;
}

// Searches every window, hidden ones included, and returns the first match. Slots that hold no
// group are skipped before their tabs are read.
std::optional<PaneLocation> locate_pane(const WorkspaceState& workspace, dock::PaneId pane) {
  for (const auto& [id, window] : workspace.window_states) {
    const dock::DockTree& tree = window.dock;
    for (std::size_t slot = 0; slot < tree.slots.size(); ++slot) {
      if (!tree.holds_group(dock::NodeId{slot})) continue;
      const auto panes = tree.tabs_of(dock::NodeId{slot})->panes;
      for (std::size_t index = 0; index < panes.size(); ++index) {
        if (panes[index] == pane) return PaneLocation{id, dock::NodeId{slot}, index};
      }
    }
  }
  return std::nullopt;
}

std::unordered_set<dock::PaneId> visible_panes(const WorkspaceState& workspace) {
  std::unordered_set<dock::PaneId> visible;
  for (const auto& [id, window] : workspace.window_states) {
    // A minimized or covered window shows none of its panes; other windows add only the active
    // pane of their groups.
    if (window.minimized || window.covered) continue;
    dock::add_active_panes(window.dock, visible);
  }
  return visible;
}

}  // namespace velbrin::runtime
