#include "app/family_updates.h"

#include <chrono>

#include "agents/codex/capacity_retry.h"
#include "agents/launcher/agent_pane_relaunch.h"
#include "agents/session_cards.h"
#include "app/overlay_opening.h"
#include "app/session_close_record.h"
#include "app/window_content.h"
#include "base/overloaded.h"
#include "orchestrator/session_host_requests.h"
#include "panes/session_closes.h"
#include "panes/session_lists.h"
#include "panes/session_reaping.h"
#include "panes/session_refresh.h"
#include "redraw/redraw_signal.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<SessionMessages>& message) {
  App& app = scope.app;
  return message.visit(Overloaded{
      [&](ClosingSessionsPoll&) {
        return handlers::finish_session_closes(app, app, app, app, app, app, app,
                                               pane_table::session_closer(app),
                                               std::chrono::steady_clock::now());
      },
      [&](SessionHostRequestArrived& arrived) {
        handlers::handle_session_host_request(app, app, app, app, app, app, window_content(app),
                                              arrived.request, arrived.reply);
        return Task{};
      },
      [&](RepaintTick& tick) {
        const std::uint32_t spinner_frame = app.spinner_frame;
        if ((tick.reasons & redraw::REDRAW_CONTENT) != 0) ++app.output_repaints;
        Task task = handlers::handle_session_refresh_tick(app, app, app, app, app, app, app,
                                                          pane_table::session_closer(app), tick.reasons,
                                                          focus_target_opener(scope));
        // Terminal output alone: the panes redraw themselves, and of what views show only the
        // working spinner may have moved.
        if ((tick.reasons & redraw::REDRAW_STATE) == 0 && app.spinner_frame == spinner_frame)
          scope.leave_views();
        return task;
      },
      [&](CapacityRetryTick&) { return handlers::handle_capacity_retry_tick(app, app, app); },
      [&](ExitPollTick&) {
        handlers::poll_child_exits(app);
        return handlers::reap_exited_sessions(app, app, app, app, app, app, app,
                                              pane_table::session_closer(app));
      },
      [&](RestartPaneSession& restart) {
        return actions::relaunch_agent_pane(app, app, app, app, app, app::window_content(app), restart.pane);
      },
      [&](RevealSessionPane& reveal) { return handlers::reveal_pane(app, reveal.pane).value_or(Task{}); },
      [&](ExpandSessionRow& expand) { return handlers::toggle_session_row(app, app, expand.pane); },
      [&](AgentDockClockTick&) { return Task{}; },
  });
}

}  // namespace velbrin::app
