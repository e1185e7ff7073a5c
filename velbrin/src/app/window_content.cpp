#include "app/window_content.h"

#include "app/window_view.h"

namespace velbrin::app {

view::WindowContentView window_content(const App& app) {
  return
      [&app](WindowId id, const WindowState& window) { return view::window_content_view(app, id, window); };
}

}  // namespace velbrin::app

namespace velbrin::view {

std::vector<GroupGrid> window_group_grids(const app::App& app, app::WindowId id) {
  return window_group_grids(app, app, app::window_content(app), id);
}

std::vector<std::pair<dock::PaneId, pane_state::GridSize>> pane_grids_in(const app::App& app,
                                                                         app::WindowId id,
                                                                         dock::DockTree tree) {
  return pane_grids_in(app, app, app::window_content(app), id, std::move(tree));
}

std::optional<pane_state::GridSize> new_pane_grid(const app::App& app, NewPanePlace place) {
  return new_pane_grid(app, app, app::window_content(app), place);
}

}  // namespace velbrin::view

namespace velbrin::pane_table {

pane_state::GridSize initial_terminal_size(const app::App& app, view::NewPanePlace place) {
  return initial_terminal_size(app, app, app::window_content(app), place);
}

}  // namespace velbrin::pane_table

namespace velbrin::handlers {

void relayout_window(app::App& app, app::WindowId window) {
  relayout_window(app, app, app::window_content(app), window);
}

}  // namespace velbrin::handlers
