/*
 * Dispatches a dock message to its handler through one visit, passing the state slices that the
 * handler works on and what it needs from DockFamilyContext. The lifecycle callback is called
 * inside the arms that need it, so a divider press or a drag step does not build one. Each arm
 * returns the task to run next. Two arms add a step of their own: the automatic side panel width
 * saves the layout, and the grab release first handles stale mouse presses.
 */
#include "workspace/dock_update.h"

#include "base/overloaded.h"
#include "panes/held_presses.h"
#include "workspace/divider_drag.h"
#include "workspace/pane_close_question.h"
#include "workspace/pointer_drags.h"
#include "workspace/tab_drag.h"
#include "workspace/tabs_and_keys.h"
#include "workspace/window_frame.h"
#include "workspace/workbench_io.h"

namespace velbrin::workspace {

runtime::Task update_dock(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                          runtime::InputClaimsState& claims, agent_state::AgentsState& agents,
                          runtime::FamilyMessage<DockMessages>& message, const DockFamilyContext& context) {
  return message.visit(Overloaded{
      [&](panes::CloseTab& close) {
        return handle_close_tab(panes, agents, workspace, context.lifecycle(), close);
      },
      [&](OpenNewTab&) {
        return handle_open_new_tab(panes, workspace, context.content, context.lifecycle());
      },
      [&](SidePanelSplitterPressed&) { return handle_side_panel_splitter_pressed(workspace); },
      [&](SidePanelWidthAuto&) {
        runtime::Task task = handle_side_panel_width_auto(panes, workspace, context.content);
        // Saved after the handler has run, so that the layout is written with the new width; the
        // handler's task is kept aside until then.
        save_workbench_layout(panes, workspace, context.config_dir);
        return task;
      },
      [&](SplitDividerPressed& pressed) { return handle_split_divider_pressed(workspace, pressed); },
      [&](panes::DockBackRequested& request) { return context.dock_back(request.window); },
      [&](panes::TabPressed& pressed) { return handle_tab_pressed(panes, workspace, claims, pressed); },
      [&](panes::TabGroupPressed& pressed) { return handle_tab_group_pressed(workspace, pressed); },
      [&](DragMoved& moved) {
        // The window and button queries are passed on uncalled, leaving it to the drag code
        // whether to ask them.
        return handle_pointer_moved(panes, workspace, context.content, moved, context.window_on_top,
                                    context.button_down);
      },
      [&](PointerGrabsReleased&) {
        panes::release_stale_mouse_presses(panes, context.button_down());
        return handle_pointer_grabs_released(workspace);
      },
      [&](DragReleased&) { return handle_drag_released(panes, workspace, agents, context.content); },
      [&](PaneCloseAnswered& answer) {
        return answer_pane_close(workspace, context.lifecycle(), answer.close);
      },
  });
}

}  // namespace velbrin::workspace
