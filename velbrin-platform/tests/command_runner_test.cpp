#include "os/command_runner.h"

#include <gtest/gtest.h>

#include "remote_browse/remote_browse_error.h"

namespace velbrin::os {
namespace {

using Args = std::vector<std::string>;

TEST(CommandRunner, CapturesBothStreamsAndTheOutcome) {
  auto output =
      run_system_command("sh", Args{"-c", "printf 'out\\0put'; printf 'bad \\377 text' >&2; exit 4"});
  ASSERT_TRUE(output) << output.error().message;
  EXPECT_EQ(output->stdout_bytes, std::string("out\0put", 7));
  EXPECT_EQ(output->stderr_text, "bad \xEF\xBF\xBD text");
  EXPECT_FALSE(output->success);
  EXPECT_TRUE(run_system_command("true", {})->success);
}

TEST(CommandRunner, LargeOutputOnBothStreamsDoesNotStall) {
  auto output =
      run_system_command("sh", Args{"-c", "head -c 300000 /dev/zero >&2; head -c 300000 /dev/zero"});
  ASSERT_TRUE(output) << output.error().message;
  EXPECT_EQ(output->stdout_bytes.size(), 300000u);
  EXPECT_EQ(output->stderr_text.size(), 300000u);
  EXPECT_TRUE(output->success);
}

TEST(CommandRunner, StandardInputIsClosed) {
  auto output = run_system_command("cat", {});
  ASSERT_TRUE(output);
  EXPECT_EQ(output->stdout_bytes, "");
}

TEST(CommandRunner, AMissingProgramIsNotFound) {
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
  EXPECT_EQ(remote_browse_error_text(Other{"as is"}), "as is");
}

}  // namespace
}  // namespace velbrin::os
