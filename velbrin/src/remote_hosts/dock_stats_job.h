#pragma once

// The remote dock statistics job of the remote agent status stream: one dock_stats poll per
// watched session on an SSH host.

#include <vector>

#include "app_streams/agent_status_stream.h"
#include "remote/remote_dock_stats.h"

namespace velbrin::remote_hosts {

// Sessions without an answer this round are left out; the stream keeps their previous status.
app_streams::SessionStatuses<remote::RemoteLiveStatus> remote_dock_stats_job(
    const std::vector<app_streams::RemoteStatusTarget>& targets, const remote::HelperAccess& access);

}  // namespace velbrin::remote_hosts
