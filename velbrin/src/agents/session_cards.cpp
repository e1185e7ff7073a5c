#include "agents/session_cards.h"

namespace velbrin::handlers {

app::Task toggle_session_row(app::App& app, dock::PaneId pane) {
  if (app.panes.find(pane) == nullptr) return {};
  if (!app.expanded_session_rows.erase(pane)) app.expanded_session_rows.insert(pane);
  return {};
}

}  // namespace velbrin::handlers
