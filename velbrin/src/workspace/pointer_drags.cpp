/*
 * Sends pointer movement to the drag in progress and ends drags when the left button is released.
 * A tab drag is held once for the whole workspace, the other kinds in the state of each window, so
 * the tab drag is tested before any window is looked up.
 */
#include "workspace/pointer_drags.h"

#include "panes/terminal_sizes.h"
#include "workspace/divider_drag.h"
#include "workspace/dock_messages.h"
#include "workspace/tab_drag.h"
#include "workspace/window_frame.h"

namespace velbrin::workspace {

runtime::Task handle_pointer_moved(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                   const panes::WindowContentView& content, const DragMoved& moved,
                                   const runtime::WindowOnTopQuery& on_top,
                                   const std::function<bool()>& button_down) {
  if (workspace.pane_drag) {
    track_tab_drag(workspace, moved.window, moved.x, moved.y, on_top);
    return {};
  }
  const auto found = workspace.window_states.find(moved.window);
  if (found == workspace.window_states.end()) return {};
  // A title bar press wins over a divider or splitter drag and returns without a new layout.
  if (found->second.title_bar_press) return follow_title_bar_press(workspace, moved, button_down);
  if (found->second.drag) {
    handle_drag_moved(workspace, moved);
  } else if (found->second.side_panel_resizing) {
    drag_side_panel(found->second, moved.x);
  } else {
    return {};
  }
  panes::relayout_window(panes, workspace, content, moved.window);
  return {};
}

runtime::Task handle_button_released(runtime::WorkspaceState& workspace,
                                     const runtime::ButtonReleased& released) {
  if (released.button != runtime::kLeftButton) return {};
  // Clears every window, because the drag may belong to another window than the one that saw the
  // release.
  for (auto& [id, window] : workspace.window_states) {
    window.title_bar_press.reset();
    window.drag.reset();
    window.side_panel_resizing = false;
  }
  // pane_drag stays set here; the DragReleased message carries the drop onward.
  if (workspace.pane_drag) return runtime::task_done(DragReleased{});
  return {};
}

}  // namespace velbrin::workspace
