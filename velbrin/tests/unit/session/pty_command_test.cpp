#include "session/pty_command.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "testing/pty_reading.h"

namespace velbrin::session {
namespace {

TEST(PtyCommand, SpawnLogShowsArgumentsAndFolderInDebugForm) {
  PtyCommand command{.program = "sh", .args = {"-c", "echo \"hi\"\\n"}};
  EXPECT_EQ(spawn_log_text(command, 120, 40),
            "spawning: program=sh args=[\"-c\", \"echo \\\"hi\\\"\\\\n\"] cwd=None size=120x40");
  command.args.clear();
  command.cwd = "/tmp/a\tb";
  EXPECT_EQ(spawn_log_text(command, 80, 24),
            "spawning: program=sh args=[] cwd=Some(\"/tmp/a\\tb\") size=80x24");
  EXPECT_EQ(quoted_text("\x1b[0m"), "\"\\u{1b}[0m\"");
}

TEST(PtyCommand, ChildGetsTermAndCommandVariablesButNotTheOtherTerminalsOnes) {
  ::setenv("WT_SESSION", "outer", 1);
  ::setenv("WT_PROFILE_ID", "outer", 1);
  PtyCommand command{
      .program = "sh",
      .args = {"-c", "echo \"[$TERM][${WT_SESSION-none}][${WT_PROFILE_ID-none}][$COLORFGBG]\""},
      .env = {{"COLORFGBG", "15;0"}}};
  auto child = spawn_command_child(command, 80, 24);
  ::unsetenv("WT_SESSION");
  ::unsetenv("WT_PROFILE_ID");
  ASSERT_TRUE(child) << child.error();
  auto reader = child->clone_reader();
  EXPECT_NE(os::testing::read_to_end(*reader).find("[xterm-256color][none][none][15;0]"), std::string::npos);

  command.env = {{"TERM", "vt100"}};
  command.args = {"-c", "echo \"[$TERM]\""};
  auto overridden = spawn_command_child(command, 80, 24);
  ASSERT_TRUE(overridden);
  auto second = overridden->clone_reader();
  EXPECT_NE(os::testing::read_to_end(*second).find("[vt100]"), std::string::npos);
}

TEST(PtyCommand, FailureTextNamesTheReason) {
  auto child = spawn_command_child({.program = "velbrin-no-such-shell"}, 80, 24);
  ASSERT_FALSE(child);
  EXPECT_EQ(child.error(), "PTY spawn failed: program not found on PATH: velbrin-no-such-shell");
}

}  // namespace
}  // namespace velbrin::session
