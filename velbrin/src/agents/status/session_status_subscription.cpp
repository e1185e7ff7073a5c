/*
 * Splits the watch over the remote panes into one job per host and makes each job a subscription
 * of its own. Each row carries two callbacks: one polls its host, the other wraps the polled batch
 * in a message.
 */
#include "agents/status/session_status_subscription.h"

#include "agents/status/messages.h"
#include "agents/status/remote_session_status.h"
#include "agents/status/session_status_stream.h"
#include "remote_hosts/status_jobs_by_host.h"

namespace velbrin::agents {

std::vector<runtime::Subscription> session_status_rows(const agent_state::AgentsState& agents,
                                                       const runtime::PanesState& panes, bool isolated) {
  std::vector<runtime::Subscription> rows;
  if (isolated) return rows;
  const remote_hosts::RemoteStatusWatch watch = session_status_watch(agents, panes);
  for (remote_hosts::RemoteStatusJob& job : remote_hosts::status_jobs_by_host(watch.job)) {
    // Each job is moved out of the split result into a watch of its own, while the period is the
    // same for every host.
    rows.push_back(session_status_subscription(
        {std::move(job), watch.period_secs},
        [roads = remote_hosts::process_status_roads()](const remote_hosts::RemoteStatusJob& host_job) {
          return remote_hosts::poll_remote_session_status(host_job, roads);
        },
        [](remote_hosts::RemoteStatusPolled polled) {
          return runtime::AppMessage(RemoteSessionStatusLoaded{std::move(polled)});
        }));
  }
  return rows;
}

}  // namespace velbrin::agents
