#include <gtest/gtest.h>

#include <fstream>

#include "helper_proto/helper_client.h"
#include "project_view/claude_code/claude_store.h"
#include "remote/remote_dock_stats.h"
#include "remote/remote_sessions.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::remote {
namespace {

namespace hw = helper_wire;

// A helper access whose connections are the real helper run locally, with every call counted.
struct FakeAccess {
  int ensures = 0;
  int forgets = 0;
  int connects = 0;
  int failing_connects = 0;  // the first this many connections fail
  bool bootstrap_ok = true;
  std::vector<std::string> errors;
  std::vector<std::string> debug;

  HelperAccess access() {
    return HelperAccess{
        [this](const std::string&, std::optional<std::uint16_t>) {
          ++ensures;
          return bootstrap_ok;
        },
        [this](const std::string&, std::optional<std::uint16_t>) { ++forgets; },
        [this](const std::string&, std::optional<std::uint16_t>) {
          return helper_proto::spawn_helper_process(
              {++connects <= failing_connects ? std::string("velbrin-no-such-helper") : VELBRIN_HELPER_PATH});
        },
        [this](std::string_view line) { errors.emplace_back(line); },
        [this](std::string_view line) { debug.emplace_back(line); }};
  }
};

TEST(RemoteSessions, Destination) {
  EXPECT_EQ(ssh_destination("h", "  "), "h");
  EXPECT_EQ(ssh_destination("h", " u"), " u@h");
}

TEST(RemoteSessions, ListsWhatTheHelperHasAndNamesFailedLists) {
  // The helper child reads the stores of this home folder: a Claude Code project with one
  // session, and no Codex store at all.
  testing_support::TempFolder home;
  const std::string project = "/work/p";
  auto store = home.path() / ".claude/projects" / project_view::claude_project_dir_name(project);
  std::filesystem::create_directories(store);
  std::ofstream(store / "s1.jsonl") << R"({"type":"user","message":{"role":"user","content":"hi"}})"
                                    << "\n";
  const testing_support::ScopedVariable home_variable("HOME", home.path().string());
  FakeAccess fake;
  auto groups = list_remote_agent_sessions({"proj", project, "h", "", std::nullopt}, fake.access());
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].kind, project_view::AgentKind::ClaudeCode);
  EXPECT_TRUE(groups[0].expanded);
  EXPECT_FALSE(groups[0].show_all);
  ASSERT_EQ(groups[0].sessions.size(), 1u);
  EXPECT_EQ(groups[0].sessions[0].id, "s1");
  EXPECT_TRUE(fake.errors.empty());

  FakeAccess elsewhere;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(list_remote_agent_sessions({"proj", "/nothing/here", "h", "", std::nullopt}, elsewhere.access())
                  .empty());
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[velbrin] remote ClaudeCode: not found: tool not available"), std::string::npos) << log;
  EXPECT_TRUE(elsewhere.errors.empty());
  EXPECT_EQ(elsewhere.connects, 1);

  FakeAccess unreachable;
  unreachable.bootstrap_ok = false;
  EXPECT_TRUE(list_remote_agent_sessions({"proj", "/p", "h", "u", 22}, unreachable.access()).empty());
  EXPECT_EQ(unreachable.errors,
            (std::vector<std::string>{"remote sessions for proj: remote helper bootstrap failed for u@h"}));
  EXPECT_EQ(unreachable.connects, 0);
}

TEST(RemoteDockStats, RetriesOnceAfterForgettingTheHost) {
  testing_support::TempFolder temp;
  FakeAccess fake;
  fake.failing_connects = 1;
  auto status = poll_remote_dock_stats({"h", std::nullopt, temp.path().string(), "s", "m"},
                                       {{"tool", "opencode"}, {"codex_not_before_ms", "x"}}, fake.access());
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->git);
  EXPECT_FALSE(status->codex_not_before);
  EXPECT_EQ(fake.ensures, 2);
  EXPECT_EQ(fake.forgets, 1);
  EXPECT_EQ(fake.connects, 2);
  ASSERT_EQ(fake.debug.size(), 3u);
  EXPECT_EQ(fake.debug[1], "invalidate_bootstrap: dropping cached bootstrap for h (query failed)");
  EXPECT_EQ(fake.debug[2], "remote_dock_stats: wire used=None limit=None git=false sub5h=None");

  FakeAccess dead;
  dead.failing_connects = 2;
  EXPECT_FALSE(poll_remote_dock_stats({"h", std::nullopt, "/p", "s", "m"}, {}, dead.access()));
  EXPECT_EQ(dead.connects, 2);
}

TEST(RemoteDockStats, ConversionTable) {
  hw::DockStatsWire wire;
  wire.used_tokens = 10;
  wire.extra = {{"reset_5h", "-5"},          {"codex_rollout_size", "-5"},
                {"codex_session_id", "c"},   {"opencode_updated_at_ms", "+7"},
                {"codex_model", ""},         {"opencode_model", "o"},
                {"opencode_summary", "sum"}, {"opencode_effort", "high"}};
  auto status = live_status_from_dock_stats(wire, std::nullopt);
  EXPECT_FALSE(status.tokens);  // no limit
  EXPECT_FALSE(status.usage);   // no percentages: resets not looked at
  EXPECT_FALSE(status.codex_rollout);
  EXPECT_FALSE(status.opencode_session);
  EXPECT_EQ(status.last_activity_ms, 7u);
  EXPECT_EQ(status.model, "");
  EXPECT_EQ(status.effort, "high");
  ASSERT_TRUE(status.activity);
  EXPECT_EQ(*status.activity, (RemoteActivity{"sum", std::nullopt, std::nullopt}));

  wire.limit_tokens = 100;
  wire.week_pct = 12.5f;
  wire.extra = {{"reset_5h", "-5"},           {"reset_week", "+9"},
                {"codex_session_id", "c"},    {"codex_rollout_size", "+42"},
                {"opencode_session_id", "o"}, {"opencode_updated_at_ms", "99"}};
  status = live_status_from_dock_stats(wire, std::nullopt);
  EXPECT_EQ(status.tokens, (std::pair<std::uint64_t, std::uint64_t>{10, 100}));
  EXPECT_EQ(status.usage, (RemoteUsage{-5, 9, std::nullopt, 12.5f}));
  EXPECT_EQ(status.codex_rollout, (std::pair<std::string, std::uint64_t>{"c", 42}));
  EXPECT_EQ(status.opencode_session, (std::pair<std::string, std::uint64_t>{"o", 99}));
  EXPECT_FALSE(status.activity);
}

TEST(RemoteDockStats, DecimalRules) {
  EXPECT_EQ(parse_unsigned_decimal("+12"), 12u);
  EXPECT_FALSE(parse_unsigned_decimal("-1"));
  EXPECT_FALSE(parse_unsigned_decimal("+"));
  EXPECT_FALSE(parse_unsigned_decimal(""));
  EXPECT_FALSE(parse_unsigned_decimal(" 1"));
  EXPECT_FALSE(parse_unsigned_decimal("18446744073709551616"));
  EXPECT_EQ(parse_signed_decimal("-5"), -5);
  EXPECT_EQ(parse_signed_decimal("+5"), 5);
  EXPECT_FALSE(parse_signed_decimal("-"));
  EXPECT_FALSE(parse_signed_decimal("+-5"));
}

}  // namespace
}  // namespace velbrin::remote
