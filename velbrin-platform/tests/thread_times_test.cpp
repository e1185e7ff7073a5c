#include "testing/thread_times.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace velbrin::testing_support {
namespace {

constexpr int kReads = 200;
constexpr std::size_t kReadBytes = 4096;

// A thread that makes `kReads` reads of a page each and then waits for `finish`, so that its
// count can be read while it is alive.
struct CountedReader {
  std::atomic<long> thread{0};
  std::atomic<bool> done{false};
  std::atomic<bool> finish{false};
  std::jthread runner{[this] {
    thread = static_cast<long>(::syscall(SYS_gettid));
    const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    std::array<char, kReadBytes> page{};
    for (int i = 0; zero >= 0 && i < kReads; ++i)
      EXPECT_EQ(::read(zero, page.data(), page.size()), static_cast<ssize_t>(kReadBytes));
    if (zero >= 0) ::close(zero);
    done = true;
    done.notify_all();
    finish.wait(false);
  }};

  ~CountedReader() {
    finish = true;
    finish.notify_all();
  }
};

TEST(ThreadTimes, CountsAThreadsReadCallsNotItsBytes) {
  CountedReader reader;
  reader.done.wait(false);
  const std::map<long, ThreadActivity> activities = thread_activities(::getpid());
  const auto found = activities.find(reader.thread.load());
  ASSERT_NE(found, activities.end());
  // Its reads, and the few its start made; the bytes would be a page each.
  ASSERT_TRUE(found->second.read_calls);
  EXPECT_GE(*found->second.read_calls, kReads);
  EXPECT_LT(*found->second.read_calls, kReads + 20);
}

// A count that could not be read at either end gives no count, never a negative one.
TEST(ThreadTimes, AReadCountMissingAtEitherEndGivesNone) {
  EXPECT_EQ(thread_read_calls("/proc/self/task/no-such-thread"), std::nullopt);
  struct Case {
    std::optional<long long> before, after, since;
  };
  for (const Case& c :
       {Case{5, 12, 7}, Case{std::nullopt, 12, std::nullopt}, Case{5, std::nullopt, std::nullopt}})
    EXPECT_EQ(read_calls_since(c.before, c.after), c.since);
  std::map<long, ThreadActivity> before, after;
  before[1] = ThreadActivity{"reader", false, 0, 1, 40};
  after[1] = ThreadActivity{"reader", false, 10, 2, std::nullopt};
  const std::vector<ThreadActivity> since = thread_activities_since(before, after);
  ASSERT_EQ(since.size(), 1u);
  EXPECT_EQ(since.front().read_calls, std::nullopt);
}

}  // namespace
}  // namespace velbrin::testing_support
