/*
 * Routes each message of the session family to its handler and returns the task that handler
 * leaves to run. The repaint and exit-poll handlers also report through the context when nothing a
 * view shows has changed. Work on state outside the slices goes through the context's callbacks;
 * these are called without a check, so they must be set, while `views_unchanged` may be null.
 */
#include "panes/session_update.h"

#include <chrono>

#include "agent_state/session_cards.h"
#include "base/overloaded.h"
#include "panes/session_closes.h"
#include "panes/session_lists.h"
#include "panes/session_reaping.h"
#include "panes/session_refresh.h"
#include "redraw/redraw_signal.h"

namespace velbrin::panes {

runtime::Task update_sessions(const SessionSlices& slices, runtime::FamilyMessage<SessionMessages>& message,
                              const SessionFamilyContext& context) {
  runtime::PanesState& panes = slices.panes;
  agent_state::AgentsState& agents = slices.agents;
  return message.visit(Overloaded{
      [&](ClosingSessionsPoll&) {
        return finish_session_closes(slices, context.close, std::chrono::steady_clock::now());
      },
      [&](SessionHostRequestArrived& arrived) {
        context.host_request(arrived);
        return runtime::Task{};
      },
      [&](RepaintTick& tick) {
        // Kept from before the tick, because the handler may advance the frame.
        const std::uint32_t spinner_frame = agents.spinner_frame;
        if ((tick.reasons & redraw::REDRAW_CONTENT) != 0) ++panes.output_repaints;
        runtime::Task task =
            handle_session_refresh_tick(slices, context.close, tick.reasons, context.opener());
        // Terminal output alone: the panes redraw themselves, and of what views show only the
        // working spinner may have moved.
        if ((tick.reasons & redraw::REDRAW_STATE) == 0 && agents.spinner_frame == spinner_frame &&
            context.views_unchanged)
          *context.views_unchanged = true;
        return task;
      },
      [&](CapacityRetryTick&) { return context.retry_capacity(); },
      [&](ExitPollTick&) {
        // The poll marks ended children as exited, and the check below reads that mark, so the
        // order must stay. It also finds exits that a watcher marked.
        poll_child_exits(panes);
        // Every child still running: the poll, twice a second, changed nothing a view shows.
        if (!session_end_unrecorded(panes)) {
          if (context.views_unchanged) *context.views_unchanged = true;
          return runtime::Task{};
        }
        return reap_exited_sessions(slices, context.close);
      },
      [&](RestartPaneSession& restart) { return context.restart_agent_pane(restart.pane); },
      [&](RevealSessionPane& reveal) {
        // When reveal_pane has no task to give, the message ends with an empty one.
        return reveal_pane(slices.workspace, reveal.pane).value_or(runtime::Task{});
      },
      [&](ExpandSessionRow& expand) { return agent_state::toggle_session_row(agents, panes, expand.pane); },
      [&](AgentDockClockTick&) { return runtime::Task{}; },
  });
}

}  // namespace velbrin::panes
