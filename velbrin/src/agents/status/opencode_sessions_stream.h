#pragma once

// Polls every 2 s the status of each watched OpenCode session from OpenCode's database.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "agents/status/opencode_target.h"
#include "runtime/polling_loop.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

inline constexpr std::chrono::milliseconds kOpenCodeSessionsPeriod{2000};

template <class Status>
using OpenCodeStatuses = std::vector<std::pair<std::uint64_t, std::optional<Status>>>;

// The OpenCode status job: the store's paths resolved once (also for an empty list), then one
// row per target in order, with no status where no session matched.
template <class Status, class ResolvePaths, class Load>
OpenCodeStatuses<Status> opencode_status_job(const std::vector<OpenCodeTarget>& targets,
                                             ResolvePaths resolve_paths, Load load) {
  const auto paths = resolve_paths();
  OpenCodeStatuses<Status> statuses;
  statuses.reserve(targets.size());
  for (const OpenCodeTarget& target : targets) {
    statuses.emplace_back(target.session_index, load(paths, target));
  }
  return statuses;
}

template <class Status>
using OpenCodeStatusJob = std::function<OpenCodeStatuses<Status>(std::vector<OpenCodeTarget>)>;

std::string opencode_sessions_stream_key(const std::vector<OpenCodeTarget>& targets);

inline constexpr char kOpenCodeSessionsStreamName[] = "OpenCode status";

// A failed poll reports no sessions; the next good one reports them all again.
template <class Status>
using OpenCodeSessionsPolicy =
    runtime::DirectPolicy<runtime::OnFailure::ReportEmpty, kOpenCodeSessionsStreamName,
                          std::vector<OpenCodeTarget>, OpenCodeStatusJob<Status>>;

// `job` reads the statuses (built with `opencode_status_job`); `wrap` makes the list a message.
template <class Status>
runtime::Subscription opencode_sessions_stream_subscription(
    std::vector<OpenCodeTarget> targets, OpenCodeStatusJob<Status> job,
    std::function<runtime::AppMessage(OpenCodeStatuses<Status>)> wrap) {
  std::string key = opencode_sessions_stream_key(targets);
  return runtime::stream_subscription(
      std::move(key),
      runtime::polling_stream_body(
          OpenCodeSessionsPolicy<Status>(std::move(targets), std::move(job), std::move(wrap)),
          kOpenCodeSessionsPeriod),
      1);
}

}  // namespace velbrin::agents
