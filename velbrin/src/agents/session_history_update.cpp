#include "agents/session_history_update.h"

#include <utility>

#include "agents/session_history.h"
#include "base/overloaded.h"

namespace velbrin::app {

Task update_session_history(PanesState& panes, AgentsState& agents, const LookState& look,
                            WorkspaceState& workspace, const ProjectCatalogState& catalog,
                            StatusNoticeState& notice, FamilyMessage<SessionHistoryMessages>& message,
                            const SessionHistoryContext& context) {
  return message.visit(Overloaded{
      [&](OpenProjectSessions& open) {
        return handlers::open_project_sessions(agents, catalog, notice, open.project_id,
                                               tasks::AgentStoreFolders::current(context.isolated));
      },
      [&](CloseProjectSessions&) {
        agents.session_history_palette.reset();
        return Task{};
      },
      [&](ProjectSessionsLoaded& loaded) {
        handlers::take_project_sessions(agents, loaded.project_id, std::move(loaded.groups),
                                        loaded.request_id);
        return Task{};
      },
      [&](ToggleSessionGroup& toggle) {
        handlers::toggle_session_group(agents, toggle.agent);
        return Task{};
      },
      [&](ToggleSessionGroupShowAll& toggle) {
        handlers::toggle_session_group_show_all(agents, toggle.agent);
        return Task{};
      },
      [&](OpenProjectSession& open) {
        return handlers::open_project_session(panes, agents, look, workspace, catalog, notice,
                                              context.content, open.session, context.claude_config_dir());
      },
      [&](ToggleProjectSessionSearch&) {
        handlers::toggle_project_session_search(agents);
        return Task{};
      },
      [&](ProjectSessionSearchChanged& changed) {
        handlers::set_project_session_search(agents, std::move(changed.text));
        return Task{};
      },
  });
}

}  // namespace velbrin::app
