/*
 * Checks one polling round over the remote sessions, with the ways to the hosts replaced by
 * recorded fakes. Claude and Codex targets run a script over ssh, while OpenCode and helper
 * targets ask the helper for dock statistics. Claude, Codex and OpenCode targets each get a status
 * under their key, bare if nothing was learned, and those that asked and got no usable answer are
 * also listed as unanswered. Helper targets report through a list of their own.
 */
#include "remote_hosts/session_status_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin::remote_hosts {
namespace {

// A Claude Code script's output: process file, listing, no transcript, and no settings file.
const std::string kClaudeOutput =
    R"({"sessionId":"s1","pid":42,"status":"idle","name":"fixer","updatedAt":5})"
    "\n===VELBRIN-TX===\n===VELBRIN-TAILS===\n===VELBRIN-SETTINGS===\n";

// Stands in for the hosts: the first three fields are the answers to give, the vectors record what
// was asked and logged.
struct FakeHosts {
  os::CommandOutput answer;
  bool start_fails = false;
  std::optional<remote::RemoteLiveStatus> dock;
  std::vector<std::string> scripts;
  std::vector<std::map<std::string, std::string>> dock_params;
  std::vector<std::string> log_lines;

  // The functions hold a pointer to this object, so it must outlive the roads it hands out and
  // must not be moved while they are in use.
  StatusRoads roads() {
    StatusRoads roads;
    roads.run_script = [this](const std::string&, std::optional<std::uint16_t>,
                              const std::string& script) -> IoResult<os::CommandOutput> {
      scripts.push_back(script);
      if (start_fails) return fail(IoError{IoErrorKind::not_found, "no ssh"});
      return answer;
    };
    roads.dock_stats = [this](const remote::RemoteDockStatsRequest&,
                              std::map<std::string, std::string> params) {
      dock_params.push_back(std::move(params));
      return dock;
    };
    roads.log = [this](std::string_view line) { log_lines.emplace_back(line); };
    return roads;
  }
};

// Process id 42 is the one in kClaudeOutput, so the fake's output describes this target.
remote::ClaudeRemoteTarget claude_target() {
  remote::ClaudeRemoteTarget target;
  target.host = "box";
  target.remote_pid = 42;
  target.key = 1;
  return target;
}

// Every case gets the same good output, so the verdict rests on the exit code and the timeout
// alone. ssh passes on the remote command's code and uses 255 for its own failure, so 0, 1 and 2
// are read while 255 or no code is not. A timeout discards the output even with code 1, which is
// otherwise read.
TEST(RemoteStatusJob, JudgesTheRunBySshNotByTheScriptsLastCommand) {
  struct Case {
    std::optional<int> exit_code;
    bool timed_out;
    bool read;
  };
  const Case cases[] = {
      {0, false, true}, {1, false, true},  // `cat settings.json` failed on the host: the output is still good
      {2, false, true}, {255, false, false}, {1, true, false}, {std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    FakeHosts hosts;
    hosts.answer = {.stdout_bytes = kClaudeOutput, .exit_code = c.exit_code, .timed_out = c.timed_out};
    RemoteStatusJob job{.claude_targets = {claude_target()}};
    auto batch = poll_remote_session_status(job, hosts.roads());
    // A failed run still posts a status for its key; it just has no session name.
    ASSERT_EQ(batch.statuses.size(), 1u);
    EXPECT_EQ(batch.statuses[0].key, 1u);
    EXPECT_EQ(batch.statuses[0].session_name.has_value(), c.read) << c.exit_code.value_or(-1) << c.timed_out;
    EXPECT_EQ(batch.unanswered.contains(1), !c.read) << c.exit_code.value_or(-1) << c.timed_out;
    EXPECT_EQ(hosts.log_lines.size(), c.read ? 0u : 1u);
  }
}

TEST(RemoteStatusJob, FailedClaudePollLogsACutLine) {
  // The error text is 250 letters and then "tail". The log keeps the first 200, and the newline
  // searched for right behind them proves the cut.
  FakeHosts hosts;
  hosts.answer.stderr_text.assign(250, 'e');
  hosts.answer.stderr_text.append("tail");
  hosts.answer.exit_code = 255;
  auto batch = poll_remote_session_status({.claude_targets = {claude_target()}}, hosts.roads());
  EXPECT_EQ(batch.statuses[0], (remote::RemoteSessionStatus{.key = 1}));
  ASSERT_EQ(hosts.log_lines.size(), 1u);
  const std::string& line = hosts.log_lines[0];
  EXPECT_TRUE(line.starts_with("[velbrin] ")) << line;
  EXPECT_NE(
      line.find(" remote_session_status host=box exit=Some(255) stderr=" + std::string(200, 'e') + "\n"),
      std::string::npos)
      << line;
  EXPECT_EQ(line.find("tail"), std::string::npos);
}

TEST(RemoteStatusJob, EmptyStatusesWhenNothingRunsOrSshCannotStart) {
  FakeHosts hosts;
  hosts.start_fails = true;
  remote::ClaudeRemoteTarget nothing_known;
  // With a key but no host, process or session there is nothing to ask about.
  nothing_known.key = 5;
  remote::CodexRemoteTarget codex;
  codex.key = 6;
  codex.cwd = "/w";
  RemoteStatusJob job{.claude_targets = {nothing_known, claude_target()}, .codex_targets = {codex}};
  auto batch = poll_remote_session_status(job, hosts.roads());
  ASSERT_EQ(batch.statuses.size(), 3u);
  // Statuses come in target order, the Claude ones before the Codex ones, each holding nothing but
  // its key.
  EXPECT_EQ(batch.statuses[0], (remote::RemoteSessionStatus{.key = 5}));
  EXPECT_EQ(batch.statuses[1], (remote::RemoteSessionStatus{.key = 1}));
  EXPECT_EQ(batch.statuses[2], (remote::RemoteSessionStatus{.key = 6}));
  EXPECT_EQ(hosts.scripts.size(), 2u);  // the target naming nothing ran no script
  EXPECT_EQ(batch.unanswered, (std::map<std::uint64_t, std::uint8_t>{{1, 1}, {6, 1}}))
      << "a target that asked nothing missed no answer";
  // An ssh that cannot start logs nothing, unlike one that ran and failed with 255.
  EXPECT_TRUE(hosts.log_lines.empty());
}

TEST(RemoteStatusJob, OpenCodeAndHelperTargetsAskTheHelper) {
  FakeHosts hosts;
  remote::RemoteLiveStatus live;
  live.model = "m";
  live.opencode_session = {{"ses", 7}};
  hosts.dock = live;
  OpenCodeRemoteTarget untitled{.host = "box", .key = 3, .not_before_ms = 1500};
  OpenCodeRemoteTarget titled = untitled;
  titled.terminal_title = "oc";
  titled.key = 4;
  HelperStatusTarget helper{.host = "box", .key = 8, .params = {{"tool", "codex"}}};
  RemoteStatusJob job{.opencode_targets = {untitled, titled}, .helper_targets = {helper}};
  auto batch = poll_remote_session_status(job, hosts.roads());
  // The helper target adds no status: its answer goes to helper_stats below.
  ASSERT_EQ(batch.statuses.size(), 2u);
  EXPECT_EQ(batch.statuses[0].session_id, "ses");
  EXPECT_EQ(batch.statuses[0].updated_at_ms, 7u);
  EXPECT_EQ(batch.statuses[1].key, 4u);
  ASSERT_EQ(hosts.dock_params.size(), 3u);
  // The whole map is compared, so an untitled target must not send a title at all.
  EXPECT_EQ(hosts.dock_params[0],
            (std::map<std::string, std::string>{
                {"tool", "opencode"}, {"skip_subscription", "1"}, {"opencode_not_before_ms", "1500"}}));
  EXPECT_EQ(hosts.dock_params[1].at("opencode_terminal_title"), "oc");
  // A helper target's own parameters go out unchanged.
  EXPECT_EQ(hosts.dock_params[2], helper.params);
  ASSERT_EQ(batch.helper_stats.size(), 1u);
  EXPECT_EQ(batch.helper_stats[0], (std::pair<std::uint64_t, remote::RemoteLiveStatus>{8, live}));

  hosts.dock.reset();
  auto silent = poll_remote_session_status(job, hosts.roads());
  EXPECT_EQ(silent.statuses[0], (remote::RemoteSessionStatus{.key = 3}));
  EXPECT_TRUE(silent.helper_stats.empty());
  // When the helper is silent, the two OpenCode targets count as unanswered, but key 8 does not:
  // it just leaves no entry.
  EXPECT_EQ(silent.unanswered, (std::map<std::uint64_t, std::uint8_t>{{3, 1}, {4, 1}}));
  EXPECT_TRUE(batch.unanswered.empty());
}

}  // namespace
}  // namespace velbrin::remote_hosts
