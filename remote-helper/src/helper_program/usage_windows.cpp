#include "helper_program/usage_windows.h"

#include "agent_usage/claude_usage.h"
#include "agent_usage/codex_usage.h"

namespace velbrin::helper_program {
namespace {

void set_reset(helper_wire::DockStatsWire& stats, const char* key,
               const std::optional<std::int64_t>& seconds) {
  if (seconds) stats.extra[key] = std::to_string(*seconds);
}

}  // namespace

void add_claude_usage_windows(const std::optional<std::filesystem::path>& claude_config_dir,
                              const http_fetch::HttpTransport& fetch, helper_wire::DockStatsWire& stats) {
  if (!claude_config_dir) return;
  const std::optional<agent_usage::ClaudeUsage> usage =
      agent_usage::claude_account_usage(*claude_config_dir, fetch);
  if (!usage) return;
  stats.five_hour_pct = usage->five_hour_pct;
  stats.week_pct = usage->week_pct;
  set_reset(stats, "reset_5h", usage->five_hour_reset_at);
  set_reset(stats, "reset_week", usage->week_reset_at);
}

void add_codex_usage_windows(const std::optional<std::filesystem::path>& codex_home,
                             const http_fetch::HttpTransport& fetch, helper_wire::DockStatsWire& stats) {
  const std::optional<agent_usage::CodexUsage> usage = agent_usage::query_codex_usage(codex_home, fetch);
  if (!usage) return;
  stats.five_hour_pct = usage->five_hour.used_percent;
  stats.week_pct = usage->week.used_percent;
  set_reset(stats, "reset_5h", usage->five_hour.reset_at);
  set_reset(stats, "reset_week", usage->week.reset_at);
}

}  // namespace velbrin::helper_program
