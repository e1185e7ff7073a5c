#include "os/child_exit_watch.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testing/pty_reading.h"

namespace velbrin::os {
namespace {

using testing::shell_request;
using namespace std::chrono_literals;

// Counts calls and tells a waiting test about the first one.
struct CallProbe {
  std::promise<void> called;
  std::atomic<int> count{0};
  ExitCallback callback() {
    return [this] {
      if (count.fetch_add(1) == 0) called.set_value();
    };
  }
};

TEST(ChildExitWatch, CallbackRunsAfterTheChildEndsAndTheStatusIsStillReaped) {
  auto child = spawn_pty_child(shell_request("sleep 0.2; exit 7"));
  ASSERT_TRUE(child) << child.error().message;
  CallProbe probe;
  auto called = probe.called.get_future();
  ASSERT_TRUE(watch_child_exit(*child, probe.callback()));
  EXPECT_TRUE(child->watched().load());
  ASSERT_EQ(called.wait_for(10s), std::future_status::ready);
  // The watch only observed the end; the handle reaps the child and gets its real status.
  EXPECT_EQ(child->try_wait(), (ExitStatus{7, std::nullopt}));
  EXPECT_EQ(probe.count.load(), 1);
}

TEST(ChildExitWatch, SecondWatchSucceedsWithoutCallingItsCallback) {
  auto child = spawn_pty_child(shell_request("exit 0"));
  ASSERT_TRUE(child) << child.error().message;
  CallProbe first;
  auto called = first.called.get_future();
  ASSERT_TRUE(watch_child_exit(*child, first.callback()));
  CallProbe second;
  ASSERT_TRUE(watch_child_exit(*child, second.callback()));
  ASSERT_EQ(called.wait_for(10s), std::future_status::ready);
  child->wait();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(second.count.load(), 0);
}

TEST(ChildExitWatch, ChildThatAlreadyEndedIsReportedAtOnce) {
  auto child = spawn_pty_child(shell_request("exit 0"));
  ASSERT_TRUE(child) << child.error().message;
  const UniqueFd descriptor(
      static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(*child->process_id()), 0)));
  child->wait();
  CallProbe probe;
  auto called = probe.called.get_future();
  child_exit_watcher({probe.callback(), UniqueFd(::fcntl(descriptor.get(), F_DUPFD_CLOEXEC, 0))});
  EXPECT_EQ(called.wait_for(0s), std::future_status::ready) << "called on the watcher's own thread, at once";
}

TEST(ChildExitWatch, ChildWithoutProcessDescriptorIsRefusedAndStaysUnwatched) {
  auto child = spawn_pty_child(shell_request("exit 3"));
  ASSERT_TRUE(child) << child.error().message;
  struct Case {
    std::optional<std::uint32_t> process_id;
    int process_handle;
    std::string failure;
  };
  const Case cases[] = {
      {child->process_id(), -1, "child process handle unavailable"},
      {std::nullopt, child->raw_process_handle(), "child process id unavailable"},
  };
  for (const Case& c : cases) {
    std::atomic<bool> watched{false};
    CallProbe probe;
    auto held = std::make_shared<int>(0);
    const auto started = watch_exit_of({c.process_id, c.process_handle, watched},
                                       [held, callback = probe.callback()]() mutable { callback(); });
    ASSERT_FALSE(started) << c.failure;
    EXPECT_EQ(started.error(), c.failure);
    EXPECT_FALSE(watched.load());
    EXPECT_EQ(held.use_count(), 1) << "the callback is dropped at once, not kept by a thread";
    EXPECT_EQ(probe.count.load(), 0);
  }
  // Nothing waited on or reaped the child: its handle still gets the real status.
  EXPECT_EQ(child->wait(), (ExitStatus{3, std::nullopt}));
  EXPECT_FALSE(child->watched().load());
}

TEST(ChildExitWatch, InvalidDescriptorEndsWithoutCallingTheCallback) {
  CallProbe probe;
  child_exit_watcher({probe.callback(), UniqueFd()});
  EXPECT_EQ(probe.count.load(), 0);
}

}  // namespace
}  // namespace velbrin::os
