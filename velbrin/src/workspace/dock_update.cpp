#include "app/family_updates.h"

#include "app/window_content.h"
#include "base/overloaded.h"
#include "panes/held_presses.h"
#include "workspace/divider_drag.h"
#include "workspace/dock_back.h"
#include "workspace/pane_close_question.h"
#include "workspace/pointer_drags.h"
#include "workspace/tab_drag.h"
#include "workspace/tabs_and_keys.h"
#include "workspace/window_frame.h"
#include "workspace/workbench_io.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<DockMessages>& message) {
  App& app = scope.app;
  return message.visit(Overloaded{
      [&](CloseTab& close) { return handlers::handle_close_tab(app, app, scope.panes(), close); },
      [&](OpenNewTab&) {
        return handlers::handle_open_new_tab(app, app, window_content(app), scope.panes());
      },
      [&](SidePanelSplitterPressed&) { return handlers::handle_side_panel_splitter_pressed(app); },
      [&](SidePanelWidthAuto&) {
        Task task = handlers::handle_side_panel_width_auto(app, app, window_content(app));
        handlers::save_workbench_layout(app, app, scope.config_dir());
        return task;
      },
      [&](SplitDividerPressed& pressed) { return handlers::handle_split_divider_pressed(app, pressed); },
      [&](DockBackRequested& request) {
        return handlers::redock_to_main(app, app, app, app, app, window_content(app), request.window);
      },
      [&](TabPressed& pressed) { return handlers::handle_tab_pressed(app, app, app, pressed); },
      [&](TabGroupPressed& pressed) { return handlers::handle_tab_group_pressed(app, pressed); },
      [&](DragMoved& moved) { return handlers::handle_pointer_moved(app, app, window_content(app), moved); },
      [&](PointerGrabsReleased&) {
        handlers::release_stale_mouse_presses(app, scope.button_down());
        return handlers::handle_pointer_grabs_released(app);
      },
      [&](DragReleased&) { return handlers::handle_drag_released(app, app, app, window_content(app)); },
      [&](PaneCloseAnswered& answer) {
        return handlers::answer_pane_close(app, scope.panes(), answer.close);
      },
  });
}

}  // namespace velbrin::app
