#include "app/session_close_record.h"

#include "agents/codex/binding.h"
#include "agents/launcher/closing_launch.h"
#include "agents/session_palette.h"
#include "pane_table/profile_session_save.h"
#include "panes/pane_state_cleanup.h"
#include "panes/session_refresh.h"
#include "stores/scheduled_inputs_store.h"
#include "test_loop/test_agent_dialog.h"

namespace velbrin::app {

std::optional<pane_table::PaneSession> save_session_on_close(app::App& app, dock::PaneId pane) {
  stores::save_scheduled_inputs(app.scheduled_input_store, app.scheduled_inputs);
  std::optional<pane_table::PaneSession> session = app.panes.remove(pane);
  if (!session) return std::nullopt;
  // Before the pane's polled records go below: they name the session it ran.
  agents::record_closing_launch(app, app, pane, *session, agents::claude_folders_from_environment());
  agents::retire_codex_rollout(app, pane, *session);
  panes::forget_pane_state(app, pane);
  app.project_launches.erase(pane);
  app.pane_runtimes.erase(pane);
  app.session_input_epochs.erase(pane);
  // The session's actions menu has nothing left to act on.
  if (app.session_palette && app.session_palette->session == pane) agents::close_session_palette(app);
  // A Host Agent's generated MCP configuration is needed only while its agent runs.
  app.agent_bridge.agent_configs.erase(pane);
  test_loop::forget_test_loop_pane(app, pane);
  // The slot is reused by later sessions, which must not pass for the run's.
  std::erase_if(app.run_sessions, [&](const auto& entry) { return entry.second == pane; });
  if (panes::agent_dock_shown(app)) panes::refresh_session_views(app, app, app);
  // The session can be opened again in a new pane.
  if (session->launch_session_id) app.session_placements.erase(*session->launch_session_id);
  pane_table::save_profile_session(app.session_state_store, *session);
  return session;
}

std::function<std::optional<pane_table::PaneSession>(dock::PaneId)> session_closer(app::App& app) {
  return [&app](dock::PaneId pane) { return save_session_on_close(app, pane); };
}

}  // namespace velbrin::app
