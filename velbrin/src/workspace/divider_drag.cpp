/*
 * Keeps a divider drag in the window's state from press to release: the press stores it, moves in
 * that window apply it to the dock tree, and the release clears it in all windows.
 */
#include "workspace/divider_drag.h"

#include <mutex>

#include "workspace/dock_area.h"
#include "workspace/dock_messages.h"

namespace velbrin::workspace {
namespace {

// The split a message names, checked before the tree is asked: its slot may have been freed or
// reused by a tab group since.
const dock::Split* split_at(const dock::DockTree& tree, dock::NodeId node) {
  if (node.value >= tree.slots.size() || !tree.slots[node.value]) return nullptr;
  return std::get_if<dock::Split>(&tree.slots[node.value]->node);
}

}  // namespace

runtime::Task handle_split_divider_pressed(runtime::WorkspaceState& workspace,
                                           const SplitDividerPressed& pressed) {
  const auto found = workspace.window_states.find(pressed.window);
  if (found == workspace.window_states.end()) return {};
  const dock::Split* split = split_at(found->second.dock, pressed.split);
  if (!split) return {};
  element::Point pointer;
  {
    // The lock is held just for the lookup. Without a recorded position for the window, the drag
    // starts from the default Point.
    std::lock_guard lock(workspace.pointer_positions->lock);
    if (const auto at = workspace.pointer_positions->positions.find(pressed.window);
        at != workspace.pointer_positions->positions.end())
      pointer = at->second;
  }
  found->second.drag =
      dock::start_divider_drag(pressed.split, pressed.divider, split->axis, pointer.x, pointer.y);
  return {};
}

runtime::Task handle_drag_moved(runtime::WorkspaceState& workspace, const DragMoved& moved) {
  const auto found = workspace.window_states.find(moved.window);
  if (found == workspace.window_states.end() || !found->second.drag) return {};
  runtime::WindowState& window = found->second;
  // The tree can change between two moves, so the split is looked up again before drag_divider
  // uses its id.
  if (!split_at(window.dock, window.drag->split)) {
    window.drag.reset();  // the split went away under the held button
    return {};
  }
  // The area is worked out anew for each move, so a window resized during the drag is measured at
  // its current size.
  dock::drag_divider(window.dock, *window.drag, dock_area_rect(window), moved.x, moved.y);
  return {};
}

runtime::Task handle_pointer_grabs_released(runtime::WorkspaceState& workspace) {
  for (auto& [id, window] : workspace.window_states) window.drag.reset();
  return {};
}

}  // namespace velbrin::workspace
