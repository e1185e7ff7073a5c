/*
 * Holds the last fetched account usage of Claude Code and Codex and decides when a poll may fetch
 * it again. A poll asks for a plan, which carries the cached values and a refresh flag per agent,
 * and fetched values are stored afterwards. The free functions forward to one shared instance.
 */
#include "agents/status/usage_cache.h"

#include <algorithm>

namespace velbrin::agents {
namespace {

bool has_kind(std::span<const LocalStatusTarget> targets, session::AgentKind kind) {
  return std::any_of(targets.begin(), targets.end(),
                     [kind](const LocalStatusTarget& t) { return t.kind == kind; });
}

// Records `now` and answers true when the agent is due.
bool decide(std::optional<runtime::Clock::time_point>& refreshed_at, bool wanted,
            runtime::Clock::time_point now) {
  // An agent without a target leaves its instant alone, so such polls do not use up its spacing.
  if (!wanted) return false;
  // After a decision at 0 s, a request at 119 s is refused and one at 120 s passes. A refusal does
  // not move the instant, so frequent polls cannot put the next fetch off.
  if (refreshed_at && now - *refreshed_at < kUsageRefreshSpacing) return false;
  // The instant is set when the fetch is decided, so a fetch that brings nothing still waits out
  // the spacing.
  refreshed_at = now;
  return true;
}

}  // namespace

UsageRefreshPlan UsageCache::plan_usage_refresh(std::span<const LocalStatusTarget> targets,
                                                runtime::Clock::time_point now) {
  // The targets are scanned before locking because the scan touches no cached state.
  const bool claude_wanted = has_kind(targets, session::AgentKind::ClaudeCode);
  const bool codex_wanted = has_kind(targets, session::AgentKind::Codex);
  std::lock_guard lock(mutex_);
  UsageRefreshPlan plan{claude_usage_, codex_usage_, false, false};
  plan.refresh_claude = decide(claude_refreshed_at_, claude_wanted, now);
  plan.refresh_codex = decide(codex_refreshed_at_, codex_wanted, now);
  return plan;
}

void UsageCache::store_refreshed_usage(const std::optional<AccountUsage>& claude,
                                       const std::optional<AccountUsage>& codex) {
  std::lock_guard lock(mutex_);
  if (claude) claude_usage_ = claude;
  if (codex) codex_usage_ = codex;
}

std::optional<AccountUsage> UsageCache::cached(session::AgentKind kind) {
  std::lock_guard lock(mutex_);
  if (kind == session::AgentKind::ClaudeCode) return claude_usage_;
  if (kind == session::AgentKind::Codex) return codex_usage_;
  return std::nullopt;
}

UsageCache& usage_cache() {
  static UsageCache* const cache = new UsageCache();  // never freed: jobs may still use it at exit
  return *cache;
}

UsageRefreshPlan plan_usage_refresh(std::span<const LocalStatusTarget> targets,
                                    runtime::Clock::time_point now) {
  return usage_cache().plan_usage_refresh(targets, now);
}

void store_refreshed_usage(const std::optional<AccountUsage>& claude,
                           const std::optional<AccountUsage>& codex) {
  usage_cache().store_refreshed_usage(claude, codex);
}

}  // namespace velbrin::agents
