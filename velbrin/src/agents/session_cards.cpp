/*
 * Flips a pane's membership in the set of expanded rows.
 */
#include "agents/session_cards.h"

namespace velbrin::agents {

runtime::Task toggle_session_row(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                 dock::PaneId pane) {
  if (panes.panes.find(pane) == nullptr) return {};
  // Erase returns 0 when the pane wasn't in the set, and only then is it inserted.
  if (!agents.expanded_session_rows.erase(pane)) agents.expanded_session_rows.insert(pane);
  return {};
}

}  // namespace velbrin::agents
