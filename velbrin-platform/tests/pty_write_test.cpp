/*
 * Pushes far more bytes at a child's terminal than fit and checks how write_all_waiting ends:
 * everything delivered, deadline passed, or child gone. Each case starts a shell, waits for
 * "ready", makes a master descriptor non-blocking and writes to it.
 */
#include "os/pty_write.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "os/pty_process.h"
#include "testing/pty_reading.h"
#include "testing/temp_folder.h"

namespace velbrin::os {
namespace {

using namespace std::chrono_literals;

// More than a terminal's input queue holds, so every write below has to wait for room.
constexpr std::size_t kBytes = 256 * 1024;

TEST(PtyWrite, TheWaitForRoomEndsAsItsRuleSays) {
  struct Case {
    const char* name;
    const char* then;  // what the child does once it says it is ready, without echo
    std::optional<std::chrono::milliseconds> deadline;
    bool delivered;
    std::optional<int> error_number;  // of a failure
  };
  const Case cases[] = {
      {"a child that reads late takes every byte", "sleep 0.3; head -c 262144 > got", std::nullopt, true, {}},
      {"a child that reads within the deadline takes every byte",
       "sleep 0.3; head -c 262144 > got",
       20s,
       true,
       {}},
      {"a child that never reads fails the write at the deadline", "exec sleep 30", 300ms, false, {}},
      {"a child that leaves unread ends a wait without a deadline", "sleep 0.3", std::nullopt, false, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempFolder folder;
    // Raw mode must be on before "ready": line editing would hold back text without a newline, and
    // echo would send it back as output.
    PtySpawnRequest request = testing::shell_request(std::string("stty raw -echo; printf ready; ") + c.then);
    request.cwd = folder.path().string();
    auto child = spawn_pty_child(request);
    ASSERT_TRUE(child) << child.error().message;
    auto reader = child->clone_reader();
    ASSERT_TRUE(reader);
    ASSERT_NE(testing::read_until(*reader, "ready").find("ready"), std::string::npos);
    auto input = child->clone_reader();
    ASSERT_TRUE(input);
    UniqueFd fd = std::move(*input).take_fd();
    // Non-blocking mode makes a full queue return at once, so the waiting, and with it the
    // deadline, is left to write_all_waiting.
    ASSERT_EQ(::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK), 0);

    const WriteDeadline deadline =
        c.deadline ? WriteDeadline(std::chrono::steady_clock::now() + *c.deadline) : std::nullopt;
    const auto written = write_all_waiting(fd.get(), std::string(kBytes, 'x'), deadline);
    ASSERT_EQ(written.has_value(), c.delivered);
    if (c.delivered) {
      EXPECT_EQ(child->wait(), (ExitStatus{0, std::nullopt}));
      EXPECT_EQ(std::filesystem::file_size(folder.path() / "got"), kBytes);
    } else {
      // An empty number marks the passed deadline, while EIO means the child's side has closed.
      // Either way the count is partial, because the queue took some bytes before it filled.
      EXPECT_EQ(written.error().error_number, c.error_number);
      EXPECT_GT(written.error().written, 0u);
      EXPECT_LT(written.error().written, kBytes);
    }
  }
}

}  // namespace
}  // namespace velbrin::os
