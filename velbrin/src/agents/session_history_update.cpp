#include "app/family_updates.h"

#include <utility>

#include "agents/session_history.h"
#include "base/overloaded.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<SessionHistoryMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](OpenProjectSessions& open) {
        return handlers::open_project_sessions(app, app, app, open.project_id,
                                               tasks::AgentStoreFolders::current(context.isolated));
      },
      [&](CloseProjectSessions&) {
        app.session_history_palette.reset();
        return Task{};
      },
      [&](ProjectSessionsLoaded& loaded) {
        handlers::take_project_sessions(app, loaded.project_id, std::move(loaded.groups), loaded.request_id);
        return Task{};
      },
      [&](ToggleSessionGroup& toggle) {
        handlers::toggle_session_group(app, toggle.agent);
        return Task{};
      },
      [&](ToggleSessionGroupShowAll& toggle) {
        handlers::toggle_session_group_show_all(app, toggle.agent);
        return Task{};
      },
      [&](OpenProjectSession& open) {
        return handlers::open_project_session(app, open.session, scope.claude_config_dir());
      },
      [&](ToggleProjectSessionSearch&) {
        handlers::toggle_project_session_search(app);
        return Task{};
      },
      [&](ProjectSessionSearchChanged& changed) {
        handlers::set_project_session_search(app, std::move(changed.text));
        return Task{};
      },
  });
}

}  // namespace velbrin::app
