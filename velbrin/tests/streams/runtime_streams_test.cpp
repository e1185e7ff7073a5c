// The streams under the application's runtime: reports reach the GUI thread, and a stream
// whose subscription goes away while its job runs lets the job finish and reports nothing.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

#include "agents/status/claude_sessions_stream.h"
#include "app/message_families.h"
#include "app/runtime.h"

namespace velbrin::agents {
namespace {

using namespace std::chrono_literals;

// Work posted from other threads is run by whichever thread calls run_until, so in this test
// nothing posted runs except while the test pumps the queue.
class QueueExecutor final : public runtime::GuiExecutor {
 public:
  void post(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    posted_.notify_all();
  }
  // Runs posted work until `done` holds or the timeout passes.
  template <class Done>
  bool run_until(Done done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      std::unique_lock lock(mutex_);
      // Only an empty queue at the deadline ends the loop here: work already queued still runs
      // after it. The last done() catches a condition that came true during the wait.
      if (!posted_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) return done();
      auto work = std::move(queue_.front());
      queue_.pop_front();
      // Work may post again, and post takes the same non-recursive mutex, so the lock must be
      // released first.
      lock.unlock();
      work();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
};

class NoDriver final : public runtime::ToolkitDriver {
 public:
  void execute(const runtime::ToolkitAction&) override {}
  runtime::WindowReply run_window_action(const runtime::WindowAction&) override {
    return runtime::RootWindow{};
  }
};

// The reports travel as status notices naming the first session's state.
runtime::AppMessage notice(std::vector<ClaudeLiveState> states) {
  return workspace::ShowStatusNotice{states.empty() ? "none" : std::to_string(states[0].state)};
}

TEST(StreamsUnderTheRuntime, ReportsArriveAndADroppedStreamReportsNothingMore) {
  QueueExecutor gui;
  NoDriver driver;
  std::vector<runtime::AppMessage> received;
  app::Runtime runtime(
      gui, driver, [&](runtime::AppMessage message) { received.push_back(std::move(message)); }, 2);

  std::mutex mutex;
  std::condition_variable changed;
  int jobs = 0;
  bool released = false;
  bool second_job_done = false;
  ClaudeLiveStateJob job = [&](std::vector<ClaudeSessionWatch> watches) {
    std::unique_lock lock(mutex);
    const int n = ++jobs;
    changed.notify_all();
    // The second job stays inside this wait until the test releases it. Waiting gives up the
    // mutex, so the test can still read `jobs` meanwhile.
    if (n == 2) {
      changed.wait(lock, [&] { return released; });
      second_job_done = true;
      changed.notify_all();
      // Idle differs from the first job's busy, so a report that slipped through would carry a new
      // state.
      return std::vector<ClaudeLiveState>{{watches[0].session_index, "s", kClaudeIdle, std::nullopt}};
    }
    return std::vector<ClaudeLiveState>{{watches[0].session_index, "s", kClaudeBusy, std::nullopt}};
  };
  // A period's wait lies between the first and the second job.
  std::vector<runtime::Subscription> batch;
  batch.push_back(claude_sessions_stream_subscription({{1, 500}}, notice, job));
  runtime.track(std::move(batch));
  ASSERT_TRUE(gui.run_until([&] { return !received.empty(); }, 10s));
  EXPECT_EQ(received[0], runtime::AppMessage(workspace::ShowStatusNotice{"0"}));
  {
    std::unique_lock lock(mutex);
    // Dropping the stream only after job 2 has started makes sure the drop meets a running job.
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return jobs == 2; }));
  }
  const app::SubscriptionDiff diff = runtime.track({});
  EXPECT_EQ(diff.stopped.size(), 1u);
  {
    std::unique_lock lock(mutex);
    released = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return second_job_done; }));
  }
  // The condition never holds, so this pumps for the full 300 ms. Without it a late report would
  // sit unseen in the queue and the count below would prove nothing.
  gui.run_until([] { return false; }, 300ms);
  EXPECT_EQ(received.size(), 1u);
  std::lock_guard lock(mutex);
  // Still 2: the released job was not followed by a third.
  EXPECT_EQ(jobs, 2);
}

}  // namespace
}  // namespace velbrin::agents
