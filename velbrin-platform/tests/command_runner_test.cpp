/*
 * Runs small programs through run_system_command and checks the result: the bytes of both streams,
 * the exit code, and whether the time limit struck. A program that cannot be started gives an
 * error instead of a result. CommandOptions takes the time limit first and the input second. The
 * last test stands apart and checks the display texts of the remote browse errors.
 */
#include "os/command_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/own_variables.h"
#include "remote_browse/remote_browse_error.h"

namespace velbrin::os {
namespace {

using Args = std::vector<std::string>;

TEST(CommandRunner, CapturesBothStreamsAndTheOutcome) {
  auto output =
      run_system_command("sh", Args{"-c", "printf 'out\\0put'; printf 'bad \\377 text' >&2; exit 4"});
  ASSERT_TRUE(output) << output.error().message;
  // Standard output is kept byte for byte, so the length 7 is given to carry the zero byte.
  // Standard error is made valid text: the byte 0xFF becomes the replacement character, EF BF BD
  // in UTF-8.
  EXPECT_EQ(output->stdout_bytes, std::string("out\0put", 7));
  EXPECT_EQ(output->stderr_text, "bad \xEF\xBF\xBD text");
  EXPECT_FALSE(output->success);
  EXPECT_TRUE(run_system_command("true", {})->success);
}

// A variable the program set for its own start-up stays its own; one the user set is passed on.
TEST(CommandRunner, TheProgramsOwnVariablesStayItsOwnAndTheUsersArePassedOn) {
  ASSERT_TRUE(set_own_variable("VELBRIN_TEST_OWN_CHOICE", "own"));
  ::setenv("VELBRIN_TEST_USER_CHOICE", "user", 1);
  auto output = run_system_command("env", {});
  ::unsetenv("VELBRIN_TEST_USER_CHOICE");
  ASSERT_TRUE(output) << output.error().message;
  // Searched by name and equals sign, so the variable is found whatever its value.
  EXPECT_EQ(output->stdout_bytes.find("VELBRIN_TEST_OWN_CHOICE="), std::string::npos) << output->stdout_bytes;
  EXPECT_NE(output->stdout_bytes.find("VELBRIN_TEST_USER_CHOICE=user\n"), std::string::npos)
      << output->stdout_bytes;
}

TEST(CommandRunner, LargeOutputOnBothStreamsDoesNotStall) {
  // 300000 bytes are more than a pipe holds by default on Linux. Standard error comes first, so a
  // reader that waited for the end of standard output would block the program and itself.
  auto output =
      run_system_command("sh", Args{"-c", "head -c 300000 /dev/zero >&2; head -c 300000 /dev/zero"});
  ASSERT_TRUE(output) << output.error().message;
  EXPECT_EQ(output->stdout_bytes.size(), 300000u);
  EXPECT_EQ(output->stderr_text.size(), 300000u);
  EXPECT_TRUE(output->success);
}

TEST(CommandRunner, StandardInputIsClosed) {
  // cat copies its input until the end, so it returns only if it meets that end at once.
  auto output = run_system_command("cat", {});
  ASSERT_TRUE(output);
  EXPECT_EQ(output->stdout_bytes, "");
}

TEST(CommandRunner, InputIsFedWhileOutputIsRead) {
  // One mebibyte and three bytes do not fit into the pipes, so cat stops taking input unless its
  // output is read meanwhile.
  std::string input(1 << 20, 'x');
  input += "end";
  auto output = run_system_command("cat", {}, CommandOptions{std::nullopt, input});
  ASSERT_TRUE(output);
  EXPECT_EQ(output->stdout_bytes, input);
  // A program that never reads its input still ends normally.
  auto ignoring = run_system_command("true", {}, CommandOptions{std::nullopt, input});
  ASSERT_TRUE(ignoring);
  // Input that could not be delivered does not make the run a failure.
  EXPECT_TRUE(ignoring->success);
}

TEST(CommandRunner, ExitCodeIsReported) {
  auto output = run_system_command("sh", Args{"-c", "echo out; exit 7"});
  ASSERT_TRUE(output);
  EXPECT_EQ(output->exit_code, 7);
  EXPECT_FALSE(output->success);
  EXPECT_FALSE(output->timed_out);
}

TEST(CommandRunner, DeadlineKillsTheWholeProcessGroup) {
  auto started = std::chrono::steady_clock::now();
  // The grandchild holds the output pipe too: only a group kill ends the run.
  auto output = run_system_command("sh", Args{"-c", "echo before; sleep 30 & sleep 30"},
                                   CommandOptions{std::chrono::seconds(2), std::nullopt});
  ASSERT_TRUE(output);
  EXPECT_TRUE(output->timed_out);
  // A run cut off by its deadline reports exit code 1 and keeps the output that came before.
  EXPECT_EQ(output->exit_code, 1);
  EXPECT_EQ(output->stdout_bytes, "before\n");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  auto quick =
      run_system_command("echo", Args{"in time"}, CommandOptions{std::chrono::seconds(20), std::nullopt});
  ASSERT_TRUE(quick);
  EXPECT_FALSE(quick->timed_out);
  EXPECT_EQ(quick->stdout_bytes, "in time\n");
}

TEST(CommandRunner, AMissingProgramIsNotFound) {
  // A program that never started is an error, unlike one that ran and returned a code other than
  // 0.
  auto output = run_system_command("velbrin-no-such-program", {});
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error().kind, IoErrorKind::not_found);
  EXPECT_EQ(output.error().message, "velbrin-no-such-program: No such file or directory");
}

TEST(RemoteBrowseError, DisplayTexts) {
  using namespace remote_browse;
  EXPECT_EQ(remote_browse_error_text(AuthenticationRequired{}), "Authentication required");
  EXPECT_EQ(remote_browse_error_text(IncorrectPassword{}), "Incorrect password");
  EXPECT_EQ(remote_browse_error_text(CannotReachHost{"timed out"}), "Cannot reach host: timed out");
  // Other shows its text without a prefix.
  EXPECT_EQ(remote_browse_error_text(Other{"as is"}), "as is");
}

}  // namespace
}  // namespace velbrin::os
