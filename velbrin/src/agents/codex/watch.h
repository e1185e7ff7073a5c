#pragma once

#include <chrono>

#include "remote_hosts/dock_stats_params.h"

namespace velbrin::agents {

// The launch time of a new Codex session and, when it runs on this machine, the rollouts that
// existed before it: the status poll tells the new session's rollout from them.
remote_hosts::CodexLaunchRecord codex_watch_record(std::chrono::system_clock::time_point launched_at,
                                                   bool list_local_rollouts);

}  // namespace velbrin::agents
