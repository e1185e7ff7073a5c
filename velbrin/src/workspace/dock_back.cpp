/*
 * Moves the panes of a source window into one tab group of the main window, then records their
 * placements, lays the main window out again and batches the hand-over of the source with a focus
 * request.
 */
#include "workspace/dock_back.h"

#include "app/window_content.h"
#include "dock/dock_back.h"
#include "native_surface/redock_transition.h"
#include "panes/terminal_sizes.h"
#include "workspace/tab_drag.h"

namespace velbrin::handlers {

app::Task redock_to_main(app::App& app, app::WindowId source) {
  // The early returns cover no main window, main itself as the source, a missing window and no
  // receiving group; they all come before a pane moves.
  if (!app.main_window || *app.main_window == source || app.window_states.empty()) return {};
  const app::WindowId main = *app.main_window;
  const auto from = app.window_states.find(source);
  const auto to = app.window_states.find(main);
  if (from == app.window_states.end() || to == app.window_states.end()) return {};
  const std::optional<dock::NodeId> group = dock::dock_back_group(to->second.dock);
  if (!group) return {};

  const std::vector<dock::PaneId> moved = dock::move_all_panes(from->second.dock, to->second.dock, *group);
  for (const dock::PaneId pane : moved) record_session_placement(app, app, pane, main, *group);
  app.last_focused_window = main;
  relayout_window(app, main);
  return app::batch_two_tasks(native_surface::hand_over_after_redock(app, source, moved.size()),
                              app::action_task(app::FocusWindow{main}));
}

}  // namespace velbrin::handlers
