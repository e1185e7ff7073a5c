#pragma once

// Polls the dock status of the watched local agent sessions every 4 s, with the Claude Code
// effort level and, at most every 120 s per agent, the account usage.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agents/status/local_status_target.h"
#include "agents/status/usage_cache.h"
#include "runtime/polling_loop.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

inline constexpr std::chrono::milliseconds kLocalStatusPeriod{4000};

// What one local status poll returns; the usage parts are present only when fetched.
template <class Status>
struct LocalStatusBatch {
  std::vector<std::pair<std::uint64_t, Status>> statuses;
  std::optional<std::string> claude_effort;
  std::optional<AccountUsage> fresh_claude_usage;
  std::optional<AccountUsage> fresh_codex_usage;
  friend bool operator==(const LocalStatusBatch&, const LocalStatusBatch&) = default;
};

// The report the stream sends.
template <class Status>
struct LocalAgentStatusReport {
  std::vector<std::pair<std::uint64_t, Status>> statuses;
  std::optional<std::string> effort_level;
  friend bool operator==(const LocalAgentStatusReport&, const LocalAgentStatusReport&) = default;
};

template <class Status>
using LocalStatusJob =
    std::function<LocalStatusBatch<Status>(std::vector<LocalStatusTarget>, UsageRefreshPlan)>;

std::string local_agent_status_stream_key(const std::vector<LocalStatusTarget>& targets);

template <class Status>
class LocalAgentStatusPolicy {
 public:
  using Report = LocalAgentStatusReport<Status>;
  using Tick = UsageRefreshPlan;
  using Result = LocalStatusBatch<Status>;
  using Item = Report;
  static constexpr std::string_view kName = "local agent status";

  LocalAgentStatusPolicy(std::vector<LocalStatusTarget> targets, LocalStatusJob<Status> job,
                         std::function<runtime::AppMessage(Report)> wrap, UsageCache* cache)
      : targets_(std::move(targets)), job_(std::move(job)), wrap_(std::move(wrap)), cache_(cache) {}

  Tick prepare() { return cache_->plan_usage_refresh(targets_, runtime::Clock::now()); }
  Result run(const Tick& plan) { return job_(targets_, plan); }
  // The refresh instants recorded by the plan stay: the next fetch waits the full spacing.
  std::optional<Result> failed() { return std::nullopt; }
  Item complete(Result batch, Tick&&, const std::optional<Report>&) {
    cache_->store_refreshed_usage(batch.fresh_claude_usage, batch.fresh_codex_usage);
    return Report{std::move(batch.statuses), std::move(batch.claude_effort)};
  }
  const Report& compared(const Item& item) { return item; }
  runtime::AppMessage message(Item item) { return wrap_(std::move(item)); }
  std::optional<Report> initial_last_sent() { return std::nullopt; }

 private:
  std::vector<LocalStatusTarget> targets_;
  LocalStatusJob<Status> job_;
  std::function<runtime::AppMessage(Report)> wrap_;
  UsageCache* cache_;
};

// `job` polls the targets (the dock's local status poll); `wrap` makes the report a message.
template <class Status>
runtime::Subscription local_agent_status_stream_subscription(
    std::vector<LocalStatusTarget> targets, LocalStatusJob<Status> job,
    std::function<runtime::AppMessage(LocalAgentStatusReport<Status>)> wrap,
    UsageCache& cache = usage_cache()) {
  std::string key = local_agent_status_stream_key(targets);
  return runtime::stream_subscription(
      std::move(key),
      runtime::polling_stream_body(
          LocalAgentStatusPolicy<Status>(std::move(targets), std::move(job), std::move(wrap), &cache),
          kLocalStatusPeriod),
      1);
}

}  // namespace velbrin::agents
