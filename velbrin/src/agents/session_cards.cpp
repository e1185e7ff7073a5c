#include "agents/session_cards.h"

namespace velbrin::handlers {

app::Task toggle_session_row(app::AgentsState& agents, const app::PanesState& panes, dock::PaneId pane) {
  if (panes.panes.find(pane) == nullptr) return {};
  if (!agents.expanded_session_rows.erase(pane)) agents.expanded_session_rows.insert(pane);
  return {};
}

}  // namespace velbrin::handlers
