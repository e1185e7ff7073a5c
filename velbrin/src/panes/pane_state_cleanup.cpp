#include "panes/pane_state_cleanup.h"

namespace velbrin::pane_table {

void forget_pane_state(app::App& app, dock::PaneId pane) {
  app.attention_states.erase(pane);
  app.expanded_session_rows.erase(pane);
  app.pane_status.erase(pane);
  app.status_seq.erase(pane);
  app.script_status.erase(pane);
  app.claude_activity.erase(pane);
  app.pane_live_session_id.erase(pane);
  app.opencode_session_ids.erase(pane);
  app.claude_session_names.erase(pane);
  app.claude_session_identities.erase(pane);
  app.typed_inputs.erase(pane);
  app.prompt_titles.erase(pane);
  app.codex_watch_table.erase(pane);
  app.codex_line_trackers.erase(pane);
  app.pending_recent_launches.erase(pane);
}

dock::PaneId register_pane(app::App& app, PaneSession session) {
  const dock::PaneId pane = app.panes.insert(std::move(session));
  forget_pane_state(app, pane);
  return pane;
}

}  // namespace velbrin::pane_table
