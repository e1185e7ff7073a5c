#include "agent_state/session_cards.h"

namespace velbrin::agent_state {

runtime::Task toggle_session_row(AgentsState& agents, const runtime::PanesState& panes, dock::PaneId pane) {
  if (panes.panes.find(pane) == nullptr) return {};
  if (!agents.expanded_session_rows.erase(pane)) agents.expanded_session_rows.insert(pane);
  return {};
}

}  // namespace velbrin::agent_state
