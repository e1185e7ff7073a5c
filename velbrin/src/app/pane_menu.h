#pragma once

// A pane's context menu: the pane's own rows, then the status and actions of its shared room,
// which only the root can put together.

#include <vector>

#include "app/app_state.h"
#include "panes/context_menu_view.h"

namespace velbrin::app {

std::vector<panes::MenuItem> pane_menu_items(const App& app, dock::PaneId pane);

}  // namespace velbrin::app
