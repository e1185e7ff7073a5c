#include "agents/status/session_status_subscription.h"

#include "agents/status/messages.h"
#include "agents/status/remote_session_status.h"
#include "agents/status/session_status_stream.h"

namespace velbrin::agents {

std::optional<runtime::Subscription> session_status_row(const agent_state::AgentsState& agents,
                                                        const runtime::PanesState& panes, bool isolated) {
  if (isolated) return std::nullopt;
  remote_hosts::RemoteStatusWatch watch = session_status_watch(agents, panes);
  if (watch.job.empty()) return std::nullopt;
  return session_status_subscription(
      std::move(watch),
      [roads = remote_hosts::process_status_roads()](const remote_hosts::RemoteStatusJob& job) {
        return remote_hosts::poll_remote_session_status(job, roads);
      },
      [](remote_hosts::RemoteStatusPolled polled) {
        return runtime::AppMessage(RemoteSessionStatusLoaded{std::move(polled)});
      });
}

}  // namespace velbrin::agents
