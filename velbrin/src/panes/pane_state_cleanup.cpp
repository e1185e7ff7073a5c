/*
 * Clears what the agent state keeps under a pane id, and registers new sessions so that each
 * starts from that cleared state.
 */
#include "panes/pane_state_cleanup.h"

#include "panes/session_names.h"

namespace velbrin::panes {

// Erasing an absent key does nothing, so this may be called for a pane with no entries. A new map
// keyed by pane needs its own line here.
void forget_pane_state(agent_state::AgentsState& agents, dock::PaneId pane) {
  agents.attention_states.erase(pane);
  agents.expanded_session_rows.erase(pane);
  agents.pane_status.erase(pane);
  agents.status_seq.erase(pane);
  agents.script_status.erase(pane);
  agents.claude_activity.erase(pane);
  agents.remote_status_missed.erase(pane);
  agents.claude_turn_started_ms.erase(pane);
  agents.pane_live_session_id.erase(pane);
  agents.opencode_session_ids.erase(pane);
  agents.claude_session_names.erase(pane);
  agents.claude_session_identities.erase(pane);
  agents.typed_inputs.erase(pane);
  agents.prompt_titles.erase(pane);
  agents.codex_watch_table.erase(pane);
  agents.codex_line_trackers.erase(pane);
  agents.pending_recent_launches.erase(pane);
}

dock::PaneId register_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                           pane_table::PaneSession session) {
  const dock::PaneId pane = panes.panes.insert(std::move(session));
  // The id is known only after the insertion, so the clearing has to follow it.
  forget_pane_state(agents, pane);
  number_new_pane(panes, pane);
  return pane;
}

}  // namespace velbrin::panes
