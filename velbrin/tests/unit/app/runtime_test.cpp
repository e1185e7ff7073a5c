#include "app/runtime.h"

#include <gtest/gtest.h>

#include "../../support/manual_executor.h"
#include "../../support/message_printer.h"
#include "app/event_filters.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/message_families.h"
#include "app_runtime/bounded_queue.h"
#include "app_runtime/tick_schedule.h"

namespace velbrin::app {
namespace {

using namespace std::chrono_literals;

class RecordingDriver final : public ToolkitDriver {
 public:
  void execute(const ToolkitAction& action) override { actions.push_back(action); }
  WindowReply run_window_action(const WindowAction& action) override {
    window_actions.push_back(action);
    return Outcome<void>(fail("window-frame action: refused"));
  }
  std::vector<ToolkitAction> actions;
  std::vector<WindowAction> window_actions;
};

struct RuntimeFixture : ::testing::Test {
  ManualExecutor gui;
  RecordingDriver driver;
  std::vector<AppMessage> received;
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(
      gui, driver, [this](AppMessage message) { received.push_back(std::move(message)); }, 2);
};

TEST_F(RuntimeFixture, TaskItemsComeBackAsMessagesOnTheGuiThread) {
  const auto gui_thread = std::this_thread::get_id();
  std::atomic<std::thread::id> job_thread;
  Task task = batch_tasks({task_done(ShowStatusNotice{"ready"}),
                           action_task(SetClipboardText{"copied"}, ShellOpenDone{std::nullopt}),
                           job_task(
                               [&] {
                                 job_thread = std::this_thread::get_id();
                                 return AppMessage(SidebarSearchChanged{"from job"});
                               },
                               AppMessage(SidebarSearchChanged{"job failed"}))});
  EXPECT_EQ(task.units, 3u);
  runtime->spawn(std::move(task));
  ASSERT_TRUE(gui.wait_for_queued(3, 20s));
  gui.drain();

  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0], AppMessage(ShowStatusNotice{"ready"}));
  EXPECT_EQ(received[1], AppMessage(ShellOpenDone{std::nullopt}));
  EXPECT_EQ(received[2], AppMessage(SidebarSearchChanged{"from job"}));
  EXPECT_NE(job_thread.load(), gui_thread);
  ASSERT_EQ(driver.actions.size(), 1u);
  EXPECT_EQ(driver.actions[0], ToolkitAction(SetClipboardText{"copied"}));
}

TEST_F(RuntimeFixture, MapTaskConvertsEveryYieldedMessage) {
  // A failed job's message is converted as well.
  Task failing =
      job_task([]() -> AppMessage { throw std::runtime_error("gone"); }, AppMessage(WindowFocused{{3}}));
  Task task = map_task(batch_tasks({task_done(WindowFocused{{1}}),
                                    job_task([] { return AppMessage(WindowFocused{{2}}); }, AppMessage()),
                                    std::move(failing)}),
                       [](AppMessage message) {
                         return AppMessage(WindowUnfocused{message.get_if<WindowFocused>()->window});
                       });
  runtime->spawn(std::move(task));
  ASSERT_TRUE(gui.wait_for_queued(3, 20s));
  gui.drain();
  ASSERT_EQ(received.size(), 3u);
  for (const AppMessage& message : received) EXPECT_TRUE(message.holds<WindowUnfocused>());
  EXPECT_NE(std::ranges::find(received, AppMessage(WindowUnfocused{{3}})), received.end());
}

// The frame action's answer as the status notice its handler asks for.
AppMessage frame_notice(WindowReply reply) {
  const auto& outcome = std::get<Outcome<void>>(reply);
  return ShowStatusNotice{outcome ? std::nullopt : std::optional(outcome.error())};
}

TEST_F(RuntimeFixture, WindowActionRunsOnTheGuiThreadAndAnswersOnce) {
  const WindowAction action{WindowId{7}, StartWindowFrame{3}};
  runtime->spawn(map_task(window_action_task(action, frame_notice), [](AppMessage message) {
    return AppMessage(ShowStatusNotice{"mapped: " + message.get_if<ShowStatusNotice>()->text.value_or("")});
  }));
  EXPECT_TRUE(driver.window_actions.empty());  // not before the GUI thread runs it
  ASSERT_TRUE(gui.wait_for_queued(1, 20s));
  gui.drain();
  ASSERT_EQ(driver.window_actions.size(), 1u);
  EXPECT_EQ(driver.window_actions[0], action);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], AppMessage(ShowStatusNotice{"mapped: window-frame action: refused"}));
}

TEST_F(RuntimeFixture, WindowActionAfterTheRuntimeWentRunsNothing) {
  runtime->spawn(window_action_task({WindowId{1}, ResolveRootWindow{}}, frame_notice));
  runtime.reset();
  gui.drain();
  EXPECT_TRUE(driver.window_actions.empty());
  EXPECT_TRUE(received.empty());
}

TEST_F(RuntimeFixture, SubscriptionsAreDiffedByKey) {
  const auto filter = [](const RuntimeEvent&, Capture, WindowId) { return std::optional<AppMessage>(); };
  auto diff = runtime->track({event_filter_subscription("a", filter), event_filter_subscription("b", filter),
                              event_filter_subscription("a", filter)});
  EXPECT_EQ(diff, (SubscriptionDiff{{"a", "b"}, {}}));
  diff = runtime->track({event_filter_subscription("b", filter), event_filter_subscription("c", filter)});
  EXPECT_EQ(diff, (SubscriptionDiff{{"c"}, {"a"}}));
  EXPECT_EQ(runtime->running_keys(), (std::vector<std::string>{"b", "c"}));
  diff = runtime->track({});
  EXPECT_EQ(diff, (SubscriptionDiff{{}, {"b", "c"}}));
}

TEST_F(RuntimeFixture, KeptStreamIsNotRestarted) {
  std::atomic<int> starts = 0;
  const auto make = [&] {
    return stream_subscription("stream", [&](StreamContext& context) {
      ++starts;
      while (context.wait_until(app_runtime::Clock::now() + 1s)) {
      }
    });
  };
  runtime->track({make()});
  runtime->track({make()});
  runtime->track({make()});
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(starts.load(), 1);
}

TEST_F(RuntimeFixture, TimerSkipsTicksMissedWhileTheGuiIsBusy) {
  runtime->track({timer_subscription(10ms, ExitPollTick{})});
  std::this_thread::sleep_for(200ms);  // about 20 periods without draining
  EXPECT_EQ(gui.queued(), 1u);
  gui.drain();
  EXPECT_EQ(received.size(), 1u);
  ASSERT_TRUE(gui.wait_for_queued(1, 20s));
  gui.drain();
  EXPECT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1], AppMessage(ExitPollTick{}));
}

TEST_F(RuntimeFixture, TimersWithTheSamePeriodAreDistinct) {
  auto diff = runtime->track({timer_subscription(250ms, ClosingSessionsPoll{}),
                              timer_subscription(250ms, ShareConnectTimeoutTick{})});
  EXPECT_EQ(diff.started.size(), 2u);
}

TEST_F(RuntimeFixture, StreamWaitsWhenItsUndeliveredMessagesReachTheBound) {
  std::atomic<int> sent = 0;
  runtime->track({stream_subscription(
      "bounded",
      [&](StreamContext& context) {
        for (std::uint64_t i = 0; i < 10; ++i) {
          if (!context.emit(ResumeRecentLaunch{std::to_string(i)})) return;
          ++sent;
        }
      },
      2)});
  ASSERT_TRUE(gui.wait_for_queued(2, 20s));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sent.load(), 2);
  for (int round = 0; round < 100 && received.size() < 10; ++round) {
    gui.wait_for_queued(1, 100ms);
    gui.drain();
  }
  ASSERT_EQ(received.size(), 10u);
  for (std::uint64_t i = 0; i < 10; ++i)
    EXPECT_EQ(received[i], AppMessage(ResumeRecentLaunch{std::to_string(i)}));
}

// The message is made as it is delivered: it carries what changed after the stream sent it, and
// a message that finds nothing to say is not dispatched at all.
TEST_F(RuntimeFixture, AMessageMadeAtDeliveryCarriesWhatGatheredUntilThen) {
  std::atomic<int> gathered = 1;
  std::atomic<std::thread::id> made_on;
  std::atomic<int> refused = 0;
  std::atomic<bool> tried = false;
  runtime->track({stream_subscription("made", [&](StreamContext& context) {
    const auto make = [&]() -> std::optional<AppMessage> {
      made_on = std::this_thread::get_id();
      if (gathered.load() == 0) return std::nullopt;
      return AppMessage(ResumeRecentLaunch{std::to_string(gathered.exchange(0))});
    };
    context.try_emit_at_delivery(make);
    if (!context.try_emit_at_delivery(make)) ++refused;  // the one message in flight holds the room
    tried = true;
    context.wait_until(app_runtime::Clock::now() + 10s);
  })});
  ASSERT_TRUE(gui.wait_for_queued(1, 20s));
  // Draining before the second try would free the room it is meant to find taken.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!tried && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(tried.load());
  gathered = 7;
  gui.drain();
  EXPECT_EQ(received, std::vector<AppMessage>{ResumeRecentLaunch{"7"}});
  EXPECT_EQ(made_on.load(), std::this_thread::get_id());
  EXPECT_EQ(refused.load(), 1);
  EXPECT_EQ(gui.queued(), 0u);
}

// A body waiting on a condition of its own is woken by the stop itself, not by a later look-up.
TEST_F(RuntimeFixture, AStoppedStreamsTokenWakesItsOwnWait) {
  std::atomic<bool> woken = false;
  runtime->track({stream_subscription("own-wait", [&](StreamContext& context) {
    std::mutex lock;
    std::condition_variable_any never;
    std::unique_lock held(lock);
    never.wait(held, context.stop_token(), [] { return false; });
    woken = true;
  })});
  runtime->track({});
  runtime.reset();  // joins the body: it returns only when the stop reached its wait
  EXPECT_TRUE(woken.load());
}

TEST_F(RuntimeFixture, MessagesOfAStoppedSubscriptionAreDropped) {
  runtime->track({stream_subscription("once", [](StreamContext& context) { context.emit(OpenNewTab{}); })});
  ASSERT_TRUE(gui.wait_for_queued(1, 20s));
  runtime->track({});
  gui.drain();
  EXPECT_TRUE(received.empty());
}

TEST_F(RuntimeFixture, EventsPassThroughTheFiltersInOrder) {
  runtime->track(
      {event_filter_subscription("first",
                                 [](const RuntimeEvent&, Capture, WindowId window) {
                                   return std::optional<AppMessage>(WindowFocused{window});
                                 }),
       event_filter_subscription("second", [](const RuntimeEvent&, Capture capture, WindowId window) {
         if (capture == Capture::Captured) return std::optional<AppMessage>();
         return std::optional<AppMessage>(WindowUnfocused{window});
       })});
  runtime->deliver_event(CursorEntered{}, Capture::Ignored, WindowId{4});
  runtime->deliver_event(CursorEntered{}, Capture::Captured, WindowId{5});
  gui.drain();
  EXPECT_EQ(received,
            (std::vector<AppMessage>{WindowFocused{{4}}, WindowUnfocused{{4}}, WindowFocused{{5}}}));
}

// A layout that maps something else onto the Escape key must not lock the user inside a dialog.
TEST_F(RuntimeFixture, AKeyAtTheEscapePositionReachesTheFiltersAsEscape) {
  const AppMessage close = CancelShareDialog{};
  runtime->track({event_filter_subscription("dialog-escape",
                                            [close](const RuntimeEvent& event, Capture capture, WindowId) {
                                              return dialog_escape_filter(close, event, capture);
                                            })});
  runtime->deliver_event(KeyPressed{"q", PhysicalKey::Escape}, Capture::Captured, WindowId{1});
  runtime->deliver_event(KeyPressed{"q", PhysicalKey::Other}, Capture::Captured, WindowId{1});
  gui.drain();
  EXPECT_EQ(received, std::vector<AppMessage>{close});
}

TEST_F(RuntimeFixture, WorkQueuedBeforeTheRuntimeEndsIsDropped) {
  runtime->spawn(task_done(OpenNewTab{}));
  runtime.reset();
  gui.drain();
  EXPECT_TRUE(received.empty());
}

TEST(TickSchedule, NextTickSkipsMissedGridPoints) {
  using app_runtime::Clock;
  const Clock::time_point start{};
  const auto period = std::chrono::milliseconds(100);
  struct Case {
    int now_ms;
    int expected_ms;
  };
  for (const Case c : {Case{0, 100}, Case{50, 100}, Case{100, 200}, Case{150, 200}, Case{1234, 1300}}) {
    EXPECT_EQ(app_runtime::next_tick_after(start, period, start + std::chrono::milliseconds(c.now_ms)),
              start + std::chrono::milliseconds(c.expected_ms))
        << c.now_ms;
  }
}

TEST(BoundedQueue, FullQueueRefusesAndClosedQueueDrains) {
  app_runtime::BoundedQueue<int> queue(2);
  EXPECT_TRUE(queue.try_send(1));
  EXPECT_TRUE(queue.try_send(2));
  EXPECT_FALSE(queue.try_send(3));
  std::thread sender([&] { EXPECT_TRUE(queue.send(4)); });  // waits for room
  EXPECT_EQ(queue.receive(), 1);
  sender.join();
  queue.close();
  EXPECT_FALSE(queue.send(5));
  EXPECT_EQ(queue.receive(), 2);
  EXPECT_EQ(queue.receive(), 4);
  EXPECT_EQ(queue.receive(), std::nullopt);
}

TEST(BoundedQueue, ReceiveGivesUpAtTheDeadline) {
  app_runtime::BoundedQueue<int> queue(1);
  EXPECT_EQ(queue.receive_until(std::chrono::steady_clock::now() + 20ms), std::nullopt);
}

}  // namespace
}  // namespace velbrin::app
