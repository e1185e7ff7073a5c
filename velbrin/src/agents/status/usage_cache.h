#pragma once

// The account usage of Claude Code and Codex is fetched over the network at most every 120 s
// per agent, across every local status poll of the process. The decision to fetch and the
// instant of that decision are recorded together under one lock, so two polls starting close
// together never both fetch.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "agents/status/local_status_target.h"
#include "runtime/tick_schedule.h"

namespace velbrin::agents {

// The usage windows of one agent account: percentages used and reset times (Unix seconds).
struct AccountUsage {
  std::optional<float> five_hour_pct;
  std::optional<float> week_pct;
  std::optional<std::int64_t> five_hour_reset_at;
  std::optional<std::int64_t> week_reset_at;
  friend bool operator==(const AccountUsage&, const AccountUsage&) = default;
};

// The cached usage as it was when the poll started, and what the poll should fetch.
struct UsageRefreshPlan {
  std::optional<AccountUsage> claude_usage;
  std::optional<AccountUsage> codex_usage;
  bool refresh_claude = false;
  bool refresh_codex = false;
  friend bool operator==(const UsageRefreshPlan&, const UsageRefreshPlan&) = default;
};

inline constexpr runtime::Clock::duration kUsageRefreshSpacing = std::chrono::seconds(120);

class UsageCache {
 public:
  // An agent is due when some target is of its kind and no decision was recorded, or the last
  // one is at least 120 s old; a due agent's decision instant becomes `now`.
  UsageRefreshPlan plan_usage_refresh(std::span<const LocalStatusTarget> targets,
                                      runtime::Clock::time_point now);
  // Replaces each cached value that was fetched; the other stays.
  void store_refreshed_usage(const std::optional<AccountUsage>& claude,
                             const std::optional<AccountUsage>& codex);
  // The agent's usage as last stored; none before the first fetch and for other agents.
  std::optional<AccountUsage> cached(session::AgentKind kind);

 private:
  std::mutex mutex_;  // held only while deciding or storing, never during a fetch
  std::optional<AccountUsage> claude_usage_;
  std::optional<AccountUsage> codex_usage_;
  std::optional<runtime::Clock::time_point> claude_refreshed_at_;
  std::optional<runtime::Clock::time_point> codex_refreshed_at_;
};

// The process's cache, created on first use and kept for the life of the process.
UsageCache& usage_cache();

UsageRefreshPlan plan_usage_refresh(std::span<const LocalStatusTarget> targets,
                                    runtime::Clock::time_point now);
void store_refreshed_usage(const std::optional<AccountUsage>& claude,
                           const std::optional<AccountUsage>& codex);

}  // namespace velbrin::agents
