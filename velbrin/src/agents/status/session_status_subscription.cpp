#include "agents/status/session_status_subscription.h"

#include "agents/status/messages.h"
#include "agents/status/remote_session_status.h"
#include "agents/status/session_status_stream.h"

namespace velbrin::app {

std::optional<Subscription> session_status_row(const AgentsState& agents, const PanesState& panes,
                                               const WorkspaceState& workspace,
                                               const ScheduledInputState& schedule, bool isolated) {
  if (isolated) return std::nullopt;
  remote_hosts::RemoteStatusWatch watch = handlers::session_status_watch(agents, panes, workspace, schedule);
  if (watch.job.empty()) return std::nullopt;
  return remote_hosts::session_status_subscription(
      std::move(watch),
      [roads = remote_hosts::process_status_roads()](const remote_hosts::RemoteStatusJob& job) {
        return remote_hosts::poll_remote_session_status(job, roads);
      },
      [](remote_hosts::RemoteStatusPolled polled) {
        return AppMessage(RemoteSessionStatusLoaded{std::move(polled)});
      });
}

}  // namespace velbrin::app
