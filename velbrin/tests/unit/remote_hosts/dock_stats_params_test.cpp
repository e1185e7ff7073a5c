/*
 * Checks the parameters sent for dock statistics: the agent kind picks the tool, a Codex launch
 * adds its start time and baseline ids, and a terminal title can be added for OpenCode.
 */
#include "remote_hosts/dock_stats_params.h"

#include <gtest/gtest.h>

namespace velbrin::remote_hosts {
namespace {

using Params = DockStatsParams;

TEST(DockStatsParams, ByAgentKind) {
  EXPECT_EQ(dock_stats_params(session::AgentKind::ClaudeCode, std::nullopt),
            (Params{{"tool", "claude_code"}}));
  // An unknown kind falls back to claude_code.
  EXPECT_EQ(dock_stats_params(std::nullopt, std::nullopt), (Params{{"tool", "claude_code"}}));
  EXPECT_EQ(dock_stats_params(session::AgentKind::OpenCode, CodexLaunchRecord{}),
            (Params{{"tool", "opencode"}}));
  EXPECT_EQ(dock_stats_params(session::AgentKind::Codex, std::nullopt), (Params{{"tool", "codex"}}));
  // 2024-01-01 00:00:00.1234567 UTC as a file time.
  const std::int64_t launched = 116'444'736'000'000'000 + 1'704'067'200LL * 10'000'000 + 1'234'567;
  // Less the 116444736000000000 ticks up to 1970, this leaves 17040672001234567 ticks of 100 ns;
  // divided by 10000 that is 1704067200123 ms, with the rest cut off.
  auto codex = dock_stats_params(session::AgentKind::Codex, CodexLaunchRecord{launched, {}});
  EXPECT_EQ(
      codex,
      (Params{{"codex_baseline_ids", ""}, {"codex_not_before_ms", "1704067200123"}, {"tool", "codex"}}));
  // The ids come out sorted, and a launch time of 0, long before 1970, gives 0 and not a negative
  // number.
  auto baseline = dock_stats_params(session::AgentKind::Codex, CodexLaunchRecord{0, {"b", "a"}});
  EXPECT_EQ(baseline.at("codex_baseline_ids"), "a,b");
  EXPECT_EQ(baseline.at("codex_not_before_ms"), "0");
}

TEST(DockStatsParams, OpenCodeTitle) {
  Params params{{"tool", "opencode"}};
  // An empty title counts as none.
  EXPECT_EQ(opencode_title_params(params, std::string()), params);
  EXPECT_EQ(opencode_title_params(params, std::nullopt), params);
  EXPECT_EQ(opencode_title_params(params, std::string("T")),
            (Params{{"opencode_terminal_title", "T"}, {"tool", "opencode"}}));
}

}  // namespace
}  // namespace velbrin::remote_hosts
