/*
 * Builds the live share rows first, then hands them to the pane's own menu builder.
 */
#include "app/pane_menu.h"

#include "live_share/pane_menu_view.h"

namespace velbrin::app {

std::vector<panes::MenuItem> pane_menu_items(const App& app, dock::PaneId pane) {
  return panes::pane_context_menu_items(app, app, app, pane, live_share::live_share_menu_items(app, pane));
}

}  // namespace velbrin::app
