#pragma once

// The session status job split by SSH host: each host is polled on its own, so a host that takes
// its whole time-out to answer holds back only its own panes.

#include <optional>
#include <vector>

#include "remote_hosts/session_status_records.h"
#include "remote_hosts/status_host.h"

namespace velbrin::remote_hosts {

// One job per host, the hosts in the order they first appear; each keeps its targets' order.
std::vector<RemoteStatusJob> status_jobs_by_host(const RemoteStatusJob& job);

// The host of a job of that split; none for an empty job.
std::optional<StatusHost> status_job_host(const RemoteStatusJob& job);

}  // namespace velbrin::remote_hosts
