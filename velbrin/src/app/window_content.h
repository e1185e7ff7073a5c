#pragma once

// The window's content for the features' layout measurements: only the root can draw it, as it
// holds every feature's part. The overloads on the whole application measure with it.

#include "app/app_state.h"
#include "panes/initial_size.h"
#include "panes/pane_grids.h"
#include "panes/terminal_sizes.h"

namespace velbrin::app {

// Draws a window's content from `app`, which must outlive the function.
view::WindowContentView window_content(const App& app);

}  // namespace velbrin::app

namespace velbrin::view {

std::vector<GroupGrid> window_group_grids(const app::App& app, app::WindowId id);
std::vector<std::pair<dock::PaneId, pane_state::GridSize>> pane_grids_in(const app::App& app,
                                                                         app::WindowId id,
                                                                         dock::DockTree tree);
std::optional<pane_state::GridSize> new_pane_grid(const app::App& app, NewPanePlace place);

}  // namespace velbrin::view

namespace velbrin::pane_table {

pane_state::GridSize initial_terminal_size(const app::App& app, view::NewPanePlace place = view::AsNewTab{});

}  // namespace velbrin::pane_table

namespace velbrin::handlers {

void relayout_window(app::App& app, app::WindowId window);

}  // namespace velbrin::handlers
