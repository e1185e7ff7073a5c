#include "agent_launch/agent_session_tracker.h"

#include <gtest/gtest.h>

namespace velbrin::agent_launch {
namespace {

namespace lp = launch_profiles;
using Args = std::vector<std::string>;
using session_tracker::ClaudeSession;

constexpr std::string_view kUuid = "0f8e2c1a-9b3d-4e5f-a6b7-c8d9e0f1a2b3";

lp::LaunchProfile profile_of(lp::ProfileAgentKind kind, Args args, bool auto_resume = true) {
  lp::LaunchProfile profile;
  profile.agent.kind = kind;
  profile.agent.args = std::move(args);
  profile.agent.auto_resume = auto_resume;
  return profile;
}

Args args_for(const lp::LaunchProfile& profile, std::string remembered = {}) {
  AgentSessionTracker tracker = tracker_for_profile(profile.agent.kind);
  set_resume_identity(tracker, {std::move(remembered), "/w"});
  return profile_agent_args(tracker, profile);
}

TEST(ProfileAgentArgs, ResumeOptionsFollowTheAgentAndWhatTheArgumentsAlreadySay) {
  using enum lp::ProfileAgentKind;
  const struct {
    lp::LaunchProfile profile;
    std::string remembered;
    Args expected;
  } cases[] = {
      {profile_of(ClaudeCode, {"--model", "opus"}), "S", {"--model", "opus", "--resume", "S"}},
      {profile_of(ClaudeCode, {"--model", "opus"}), "", {"--model", "opus", "--continue"}},
      {profile_of(ClaudeCode, {"-r"}), "S", {"-r"}},
      {profile_of(ClaudeCode, {"-r"}), "", {"-r"}},
      {profile_of(ClaudeCode, {"-c"}), "", {"-c"}},
      {profile_of(ClaudeCode, {"--resume=abc"}), "S", {"--resume=abc", "--resume", "S"}},
      {profile_of(ClaudeCode, {}), "--dangerously-skip-permissions", {"--continue"}},
      {profile_of(OpenCode, {"-c"}), "S", {"-c"}},
      {profile_of(OpenCode, {}), "S", {"--continue"}},
      {profile_of(ClaudeCode, {"x"}, false), "S", {"x"}},
      {profile_of(OpenCode, {}, false), "", {}},
      {profile_of(Custom, {"a"}), "S", {"a"}},
      {profile_of(Aider, {}), "S", {}},
      {profile_of(Shell, {}), "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(args_for(c.profile, c.remembered), c.expected)
        << static_cast<int>(c.profile.agent.kind) << " remembered=" << c.remembered;
  }
}

std::optional<std::uint32_t> pid_after(std::initializer_list<std::string_view> blocks) {
  AgentSessionTracker tracker = tracker_for_profile(lp::ProfileAgentKind::ClaudeCode);
  for (const std::string_view block : blocks) scan_remote_pid_marker(tracker, block);
  return std::get<ClaudeSession>(tracker).remote_pid;
}

TEST(ScanRemotePidMarker, FindsTheAnnouncedProcessAcrossBlocks) {
  const std::string marker = "\x1b]777;VELBRIN_REMOTE_PID=";
  EXPECT_EQ(pid_after({marker + "4242\x07"}), 4242u);
  const std::string whole = "noise" + marker + "4242\x07 more";
  for (std::size_t cut = 1; cut < whole.size(); ++cut)
    EXPECT_EQ(pid_after({std::string_view(whole).substr(0, cut), std::string_view(whole).substr(cut)}), 4242u)
        << "cut at " << cut;
  EXPECT_EQ(pid_after({marker + "77\x1b\\"}), 77u);
  for (const std::string bad : {"0", "", "12a", "4294967296"})
    EXPECT_EQ(pid_after({marker + bad + "\x07"}), std::nullopt) << bad;
  EXPECT_EQ(pid_after({marker + "12a\x07" + marker + "9\x07"}), 9u) << "the search goes on after a bad one";
  EXPECT_EQ(pid_after({marker + "4294967295\x07"}), 4294967295u);
  EXPECT_EQ(pid_after({marker + "5\x1bx\x07"}), std::nullopt) << "an ESC without \\ does not end the value";
  EXPECT_EQ(pid_after({marker + "8\x07", marker + "9\x07"}), 8u) << "a later marker is ignored";
  EXPECT_EQ(pid_after({marker + "31", std::string(200, 'x')}), std::nullopt);
}

TEST(ScanRemotePidMarker, CapturesTheFirstSessionIdInTheLastOutput) {
  AgentSessionTracker tracker = tracker_for_profile(lp::ProfileAgentKind::ClaudeCode);
  EXPECT_EQ(scan_remote_pid_marker(tracker, "session: " + std::string(kUuid).substr(0, 20)), std::nullopt);
  EXPECT_EQ(scan_remote_pid_marker(tracker, std::string(kUuid).substr(20) + std::string(92 - 16, '.')),
            std::string(kUuid))
      << "an id split across blocks, with 92 bytes after it";
  EXPECT_EQ(scan_remote_pid_marker(tracker, "1a2b3c4d-0000-0000-0000-000000000000"), std::nullopt)
      << "captured once";
  EXPECT_EQ(std::get<ClaudeSession>(tracker).session_id, kUuid);

  const std::string upper = "ABCDEF01-2345-6789-ABCD-EF0123456789";
  AgentSessionTracker second = tracker_for_profile(lp::ProfileAgentKind::ClaudeCode);
  EXPECT_EQ(scan_remote_pid_marker(second, upper + " ok"), upper) << "its letter case is kept";

  AgentSessionTracker late = tracker_for_profile(lp::ProfileAgentKind::ClaudeCode);
  EXPECT_EQ(scan_remote_pid_marker(late, std::string(kUuid) + std::string(93, '.')), std::nullopt)
      << "more than 92 bytes after it in the same block";
  AgentSessionTracker shifted = tracker_for_profile(lp::ProfileAgentKind::ClaudeCode);
  EXPECT_EQ(scan_remote_pid_marker(shifted, "0f8e2c1a9-b3d-4e5f-a6b7-c8d9e0f1a2b3"), std::nullopt);

  for (const auto kind : {lp::ProfileAgentKind::OpenCode, lp::ProfileAgentKind::Shell}) {
    AgentSessionTracker other = tracker_for_profile(kind);
    EXPECT_EQ(scan_remote_pid_marker(other, std::string(kUuid).append("\x1b]777;VELBRIN_REMOTE_PID=5\x07")),
              std::nullopt);
  }
}

TEST(ScanRemotePidMarker, ATrackerThatReadsNoSessionIdTakesOnlyTheProcess) {
  AgentSessionTracker tracker = ClaudeSession{.reads_session_id = false};
  EXPECT_EQ(scan_remote_pid_marker(
                tracker, "row 11111111-2222-3333-4444-555555555555 saved\x1b]777;VELBRIN_REMOTE_PID=9\x07"),
            std::nullopt);
  EXPECT_EQ(scan_remote_pid_marker(tracker, "session 5d1c0b2a-3e4f-4a5b-8c6d-7e8f9a0b1c2d\n"), std::nullopt);
  const ClaudeSession& claude = std::get<ClaudeSession>(tracker);
  EXPECT_EQ(claude.remote_pid, 9u);
  EXPECT_EQ(claude.session_id, "");
  EXPECT_EQ(claude.text_window, "") << "output read for nothing after the process was known";
}

TEST(ScanRemotePidMarker, TheTextWindowIsCutAtACharacterBoundary) {
  AgentSessionTracker tracker = tracker_for_profile(lp::ProfileAgentKind::ClaudeCode);
  scan_remote_pid_marker(tracker, "\xc3\xa9" + std::string(127, 'x'));  // 129 bytes: the cut lands inside é
  EXPECT_EQ(std::get<ClaudeSession>(tracker).text_window, std::string(127, 'x'));
  scan_remote_pid_marker(tracker, "\xff");  // invalid: one U+FFFD of three bytes
  EXPECT_EQ(std::get<ClaudeSession>(tracker).text_window, std::string(125, 'x').append("\xef\xbf\xbd"));
}

}  // namespace
}  // namespace velbrin::agent_launch
