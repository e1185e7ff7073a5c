#pragma once

// The remote dock statistics jobs: one dock_stats poll per watched session on an SSH host. The
// stream's job shares each host's account usage between its sessions and across runs; the
// one-shot refresh asks every session on its own.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "agents/status/agent_status_stream.h"
#include "remote/remote_dock_stats.h"
#include "remote_hosts/remote_usage_table.h"

namespace velbrin::agents {

using DockStatsQuery = std::function<std::optional<remote::RemoteLiveStatus>(
    const remote::RemoteDockStatsRequest& request, std::map<std::string, std::string> params)>;

// The query through a host's helper (bootstrap, ask, one retry after a failed answer).
DockStatsQuery helper_dock_stats_query(remote::HelperAccess access);

// Where the shared usage lives, the monotonic clock, and the remote probe time-out (a run waits
// at most four of them for another run's usage request).
struct UsageSharing {
  remote_hosts::RemoteUsageTable& table;
  std::function<remote_hosts::UsageClock::time_point()> now;
  std::chrono::seconds probe_timeout;
};

// The process's table, the steady clock and the configured probe time-out.
UsageSharing process_usage_sharing();

// Sessions without an answer this round are left out; the stream keeps their previous status.
// Of the Claude Code and Codex sessions of one key only the first whose key is due asks for
// usage ("skip_subscription" = "1" for the others, and for sessions of an unknown agent); every
// answered session of a key leaves with the key's shared usage.
SessionStatuses<remote::RemoteLiveStatus> remote_dock_stats_job(
    const std::vector<RemoteStatusTarget>& targets, const DockStatsQuery& query, const UsageSharing& sharing);

// Every session with its own parameters as given; nothing is shared.
SessionStatuses<remote::RemoteLiveStatus> remote_dock_stats_refresh_job(
    const std::vector<RemoteStatusTarget>& targets, const DockStatsQuery& query);

}  // namespace velbrin::agents
