/*
 * Routes each session history message to the function that carries it out, passing on just the
 * state slices that function needs. Opening the dialog and opening a session hand back the task
 * they get; the other messages change the agents state at once and return an empty task.
 */
#include "agents/session_history_update.h"

#include <utility>

#include "agents/session_history.h"
#include "base/overloaded.h"

namespace velbrin::agents {

// The message comes by non-const reference because handlers move the loaded groups and the search
// text out of it; don't read those fields afterwards.
runtime::Task update_session_history(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                     const runtime::LookState& look, runtime::WorkspaceState& workspace,
                                     const catalog_state::ProjectCatalogState& catalog,
                                     runtime::StatusNoticeState& notice,
                                     runtime::FamilyMessage<SessionHistoryMessages>& message,
                                     const SessionHistoryContext& context) {
  // There is no catch-all handler, so a message type added to the family needs its own here.
  return message.visit(Overloaded{
      [&](OpenProjectSessions& open) {
        return open_project_sessions(agents, catalog, notice, open.project_id,
                                     AgentStoreFolders::current(context.isolated));
      },
      [&](CloseProjectSessions&) {
        agents.session_history_palette.reset();
        return runtime::Task{};
      },
      [&](ProjectSessionsLoaded& loaded) {
        take_project_sessions(agents, loaded.project_id, std::move(loaded.groups), loaded.request_id);
        return runtime::Task{};
      },
      [&](ToggleSessionGroup& toggle) {
        toggle_session_group(agents, toggle.agent);
        return runtime::Task{};
      },
      [&](ToggleSessionGroupShowAll& toggle) {
        toggle_session_group_show_all(agents, toggle.agent);
        return runtime::Task{};
      },
      [&](OpenProjectSession& open) {
        // The folder lookup runs only for this message. claude_config_dir must hold a callable by
        // then, since calling an empty std::function throws.
        return open_project_session(panes, agents, look, workspace, catalog, notice, context.content,
                                    open.session, context.claude_config_dir());
      },
      [&](ToggleProjectSessionSearch&) {
        toggle_project_session_search(agents);
        return runtime::Task{};
      },
      [&](ProjectSessionSearchChanged& changed) {
        set_project_session_search(agents, std::move(changed.text));
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::agents
