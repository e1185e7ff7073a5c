/*
 * Exercises the runtime that turns tasks, subscriptions and window events into application
 * messages. Work meant for the GUI thread gathers in a manual executor and runs when a test calls
 * drain, so the test's own thread plays the GUI thread and picks the moment of delivery. Jobs and
 * stream bodies run on other threads, which is why tests wait for a queued count before they
 * drain. Delivered messages end in one vector, and toolkit and window actions in a recording
 * driver, where the tests compare them. The closing tests check the tick arithmetic and the
 * bounded queue directly, without a runtime.
 */
#include "app/runtime.h"

#include <gtest/gtest.h>

#include "../../support/manual_executor.h"
#include "../../support/message_printer.h"
#include "app/event_filters.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

#include "app/message_families.h"
#include "job_threads/bounded_queue.h"
#include "runtime/tick_schedule.h"

namespace velbrin::app {
namespace {

using namespace std::chrono_literals;

// Stands in for the GUI toolkit: it keeps each action for comparison and carries none of them out.
class RecordingDriver final : public runtime::ToolkitDriver {
 public:
  void execute(const runtime::ToolkitAction& action) override { actions.push_back(action); }
  // Answers each window action with the same failure, so a test can follow that error text through
  // the reply handler into the final message.
  runtime::WindowReply run_window_action(const runtime::WindowAction& action) override {
    window_actions.push_back(action);
    return runtime::Outcome<void>(fail("window-frame action: refused"));
  }
  std::vector<runtime::ToolkitAction> actions;
  std::vector<runtime::WindowAction> window_actions;
};

// Members are destroyed in reverse order, so the runtime goes first, while the executor, the
// driver and the vector its callback writes to still exist. Keep it declared last.
struct RuntimeFixture : ::testing::Test {
  runtime::ManualExecutor gui;
  RecordingDriver driver;
  std::vector<runtime::AppMessage> received;
  // Held by pointer so that a test can end the runtime early with reset() and then drain what is
  // still queued in the executor.
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(
      gui, driver, [this](runtime::AppMessage message) { received.push_back(std::move(message)); }, 2);
};

// A batch of three kinds: a ready message, a toolkit action with the message that follows it, and
// a job. The job notes its thread id, which must differ from the draining thread's.
TEST_F(RuntimeFixture, TaskItemsComeBackAsMessagesOnTheGuiThread) {
  const auto gui_thread = std::this_thread::get_id();
  std::atomic<std::thread::id> job_thread;
  runtime::Task task = runtime::batch_tasks(
      {runtime::task_done(workspace::ShowStatusNotice{"ready"}),
       runtime::action_task(runtime::SetClipboardText{"copied"}, orchestrator::ShellOpenDone{std::nullopt}),
       runtime::job_task(
           [&] {
             job_thread = std::this_thread::get_id();
             return runtime::AppMessage(project_catalog::SidebarSearchChanged{"from job"});
           },
           runtime::AppMessage(project_catalog::SidebarSearchChanged{"job failed"}))});
  // One unit for each of the three batched items.
  EXPECT_EQ(task.units, 3u);
  runtime->spawn(std::move(task));
  // The job answers from another thread, so draining before three entries are queued could miss
  // its message.
  ASSERT_TRUE(gui.wait_for_queued(3, 20s));
  gui.drain();

  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0], runtime::AppMessage(workspace::ShowStatusNotice{"ready"}));
  EXPECT_EQ(received[1], runtime::AppMessage(orchestrator::ShellOpenDone{std::nullopt}));
  EXPECT_EQ(received[2], runtime::AppMessage(project_catalog::SidebarSearchChanged{"from job"}));
  EXPECT_NE(job_thread.load(), gui_thread);
  ASSERT_EQ(driver.actions.size(), 1u);
  EXPECT_EQ(driver.actions[0], runtime::ToolkitAction(runtime::SetClipboardText{"copied"}));
}

// Mapping has to cover a ready message, a job's result and the message that replaces the result of
// a job that throws. Windows 1, 2 and 3 tell the three apart.
TEST_F(RuntimeFixture, MapTaskConvertsEveryYieldedMessage) {
  // A failed job's message is converted as well.
  runtime::Task failing = runtime::job_task([]() -> runtime::AppMessage { throw std::runtime_error("gone"); },
                                            runtime::AppMessage(workspace::WindowFocused{{3}}));
  runtime::Task task = runtime::map_task(
      runtime::batch_tasks(
          {runtime::task_done(workspace::WindowFocused{{1}}),
           runtime::job_task([] { return runtime::AppMessage(workspace::WindowFocused{{2}}); },
                             runtime::AppMessage()),
           std::move(failing)}),
      [](runtime::AppMessage message) {
        // The result of get_if is used without a null check, so each message that gets here must
        // be a WindowFocused.
        return runtime::AppMessage(
            workspace::WindowUnfocused{message.get_if<workspace::WindowFocused>()->window});
      });
  runtime->spawn(std::move(task));
  ASSERT_TRUE(gui.wait_for_queued(3, 20s));
  gui.drain();
  ASSERT_EQ(received.size(), 3u);
  for (const runtime::AppMessage& message : received)
    EXPECT_TRUE(message.holds<workspace::WindowUnfocused>());
  // Window 3 belongs to the throwing job, so finding it shows the failure message was mapped too.
  // It is searched for, not indexed, because two jobs may finish in either order.
  EXPECT_NE(std::ranges::find(received, runtime::AppMessage(workspace::WindowUnfocused{{3}})),
            received.end());
}

// The frame action's answer as the status notice its handler asks for.
runtime::AppMessage frame_notice(runtime::WindowReply reply) {
  // std::get throws when the reply holds another alternative, so this handler fits only actions
  // answered with an Outcome<void>. Success gives a notice without text, failure one with the
  // error.
  const auto& outcome = std::get<runtime::Outcome<void>>(reply);
  return workspace::ShowStatusNotice{outcome ? std::nullopt : std::optional(outcome.error())};
}

// The reply passes through two steps: frame_notice turns the refusal into a notice, then the
// mapping puts "mapped: " before its text. The driver must see the action unchanged and exactly
// one message must come out.
TEST_F(RuntimeFixture, WindowActionRunsOnTheGuiThreadAndAnswersOnce) {
  const runtime::WindowAction action{runtime::WindowId{7}, runtime::StartWindowFrame{3}};
  runtime->spawn(
      runtime::map_task(runtime::window_action_task(action, frame_notice), [](runtime::AppMessage message) {
        return runtime::AppMessage(workspace::ShowStatusNotice{
            "mapped: " + message.get_if<workspace::ShowStatusNotice>()->text.value_or("")});
      }));
  EXPECT_TRUE(driver.window_actions.empty());  // not before the GUI thread runs it
  ASSERT_TRUE(gui.wait_for_queued(1, 20s));
  gui.drain();
  ASSERT_EQ(driver.window_actions.size(), 1u);
  EXPECT_EQ(driver.window_actions[0], action);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0],
            runtime::AppMessage(workspace::ShowStatusNotice{"mapped: window-frame action: refused"}));
}

// The action is spawned but not yet drained when the runtime is destroyed. The executor lives on,
// so draining it afterwards must neither reach the driver nor deliver an answer.
TEST_F(RuntimeFixture, WindowActionAfterTheRuntimeWentRunsNothing) {
  runtime->spawn(
      runtime::window_action_task({runtime::WindowId{1}, runtime::ResolveRootWindow{}}, frame_notice));
  runtime.reset();
  gui.drain();
  EXPECT_TRUE(driver.window_actions.empty());
  EXPECT_TRUE(received.empty());
}

// The key alone decides what starts and stops: the same filter is used throughout, so nothing else
// tells the subscriptions apart.
TEST_F(RuntimeFixture, SubscriptionsAreDiffedByKey) {
  const auto filter = [](const runtime::RuntimeEvent&, runtime::Capture, runtime::WindowId) {
    return std::optional<runtime::AppMessage>();
  };
  // The key "a" is given twice but is started once, so the diff lists a and b.
  auto diff = runtime->track({runtime::event_filter_subscription("a", filter),
                              runtime::event_filter_subscription("b", filter),
                              runtime::event_filter_subscription("a", filter)});
  EXPECT_EQ(diff, (SubscriptionDiff{{"a", "b"}, {}}));
  // Going from {a, b} to {b, c} starts c and stops a; b is in both sets and appears in neither
  // list.
  diff = runtime->track(
      {runtime::event_filter_subscription("b", filter), runtime::event_filter_subscription("c", filter)});
  EXPECT_EQ(diff, (SubscriptionDiff{{"c"}, {"a"}}));
  EXPECT_EQ(runtime->running_keys(), (std::vector<std::string>{"b", "c"}));
  diff = runtime->track({});
  EXPECT_EQ(diff, (SubscriptionDiff{{}, {"b", "c"}}));
}

// Each track call passes a newly built subscription with the same key, and the running body must
// be kept. The body counts its starts and then loops until wait_until returns false.
TEST_F(RuntimeFixture, KeptStreamIsNotRestarted) {
  std::atomic<int> starts = 0;
  const auto make = [&] {
    return runtime::stream_subscription("stream", [&](runtime::StreamContext& context) {
      ++starts;
      while (context.wait_until(runtime::Clock::now() + 1s)) {
      }
    });
  };
  runtime->track({make()});
  runtime->track({make()});
  runtime->track({make()});
  // Gives a wrongly started second body time to raise the count before it is read.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(starts.load(), 1);
}

TEST_F(RuntimeFixture, TimerSkipsTicksMissedWhileTheGuiIsBusy) {
  runtime->track({runtime::timer_subscription(10ms, panes::ExitPollTick{})});
  std::this_thread::sleep_for(200ms);  // about 20 periods without draining
  // One tick waits in the queue however many periods have passed; a tick per period would have
  // left about 20.
  EXPECT_EQ(gui.queued(), 1u);
  gui.drain();
  EXPECT_EQ(received.size(), 1u);
  // Draining the waiting tick lets the timer queue another, so skipped ticks do not end the timer.
  ASSERT_TRUE(gui.wait_for_queued(1, 20s));
  gui.drain();
  EXPECT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1], runtime::AppMessage(panes::ExitPollTick{}));
}

// Both timers have a 250 ms period and differ in their message. If the period alone made the key,
// the second would count as a duplicate and only one would start.
TEST_F(RuntimeFixture, TimersWithTheSamePeriodAreDistinct) {
  auto diff = runtime->track({runtime::timer_subscription(250ms, panes::ClosingSessionsPoll{}),
                              runtime::timer_subscription(250ms, live_share::ShareConnectTimeoutTick{})});
  EXPECT_EQ(diff.started.size(), 2u);
}

// The bound of 2 is the last argument of the subscription. Two emits succeed, the third blocks
// until a drain makes room, and the counter rises only after an emit returns, so it rests at 2.
TEST_F(RuntimeFixture, StreamWaitsWhenItsUndeliveredMessagesReachTheBound) {
  std::atomic<int> sent = 0;
  runtime->track({runtime::stream_subscription(
      "bounded",
      [&](runtime::StreamContext& context) {
        for (std::uint64_t i = 0; i < 10; ++i) {
          // A false result means the message was not accepted, so the body ends there.
          if (!context.emit(agents::ResumeRecentLaunch{std::to_string(i)})) return;
          ++sent;
        }
      },
      2)});
  ASSERT_TRUE(gui.wait_for_queued(2, 20s));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sent.load(), 2);
  // Each drain frees room for further emits, so ten messages need several rounds. The limit of 100
  // rounds of up to 100 ms makes a stuck stream fail the size check below instead of hanging the
  // test.
  for (int round = 0; round < 100 && received.size() < 10; ++round) {
    gui.wait_for_queued(1, 100ms);
    gui.drain();
  }
  ASSERT_EQ(received.size(), 10u);
  for (std::uint64_t i = 0; i < 10; ++i)
    EXPECT_EQ(received[i], runtime::AppMessage(agents::ResumeRecentLaunch{std::to_string(i)}));
}

// The message is made as it is delivered: it carries what changed after the stream sent it, and
// a message that finds nothing to say is not dispatched at all.
TEST_F(RuntimeFixture, AMessageMadeAtDeliveryCarriesWhatGatheredUntilThen) {
  std::atomic<int> gathered = 1;
  std::atomic<std::thread::id> made_on;
  std::atomic<int> refused = 0;
  std::atomic<bool> tried = false;
  runtime->track({runtime::stream_subscription("made", [&](runtime::StreamContext& context) {
    const auto make = [&]() -> std::optional<runtime::AppMessage> {
      made_on = std::this_thread::get_id();
      if (gathered.load() == 0) return std::nullopt;
      // Reading and clearing in one exchange means that a value added from another thread is
      // either in this message or left for the next, not lost between a load and a store.
      return runtime::AppMessage(agents::ResumeRecentLaunch{std::to_string(gathered.exchange(0))});
    };
    context.try_emit_at_delivery(make);
    if (!context.try_emit_at_delivery(make)) ++refused;  // the one message in flight holds the room
    tried = true;
    context.wait_until(runtime::Clock::now() + 10s);
  })});
  ASSERT_TRUE(gui.wait_for_queued(1, 20s));
  // Draining before the second try would free the room it is meant to find taken.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!tried && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(tried.load());
  // Changed after the message was queued but before it is made: the result must be "7", where a
  // message built at sending time would say "1".
  gathered = 7;
  gui.drain();
  EXPECT_EQ(received, std::vector<runtime::AppMessage>{agents::ResumeRecentLaunch{"7"}});
  EXPECT_EQ(made_on.load(), std::this_thread::get_id());
  EXPECT_EQ(refused.load(), 1);
  // The refused second try must leave nothing behind in the queue.
  EXPECT_EQ(gui.queued(), 0u);
}

// A thread's line of /proc/self/task/<id>/status (its state, its count of switches away).
std::string task_status_line(pid_t thread, std::string_view key) {
  // Opened anew on each call, because the counts and the state are a snapshot taken when the file
  // is read.
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(key)) return line.substr(key.size());
  // Reached when the thread has ended and its file is gone, or when no line starts with the key.
  return {};
}

// The capital S is the state letter for an interruptible sleep. A running thread reads "R
// (running)" and an uninterruptible one "D (disk sleep)", neither of which has a capital S.
bool asleep(pid_t thread) { return task_status_line(thread, "State:").find('S') != std::string::npos; }

// The key must match from the start of the line, which keeps "nonvoluntary_ctxt_switches:" out.
// stol skips the tab before the number but throws on an empty string, so the thread must still be
// running.
long switches_away(pid_t thread) { return std::stol(task_status_line(thread, "voluntary_ctxt_switches:")); }

// Output streams in while the stream that tells of it sleeps: each of its messages delivered leaves
// it asleep (woken, it would switch in and out again for every frame of a flood).
TEST_F(RuntimeFixture, DeliveredMessagesLeaveTheirSleepingStreamAsleep) {
  std::atomic<runtime::StreamContext*> context = nullptr;
  std::atomic<pid_t> thread = 0;
  runtime->track({runtime::stream_subscription("sleeper", [&](runtime::StreamContext& stream) {
    // Stored before the context: once the test sees a context that is not null, the thread id is
    // set as well.
    thread = gettid();
    context = &stream;
    while (stream.wait_until(runtime::Clock::now() + 1h)) {
    }
  })});
  const auto wait_for = [](const auto& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    return done();
  };
  // The baseline count is taken only after the stream has gone to sleep, so its start-up switches
  // are not charged to the messages.
  ASSERT_TRUE(wait_for([&] { return context.load() != nullptr && asleep(thread); }));
  const long before = switches_away(thread);
  constexpr int kMessages = 50;
  for (int i = 0; i < kMessages; ++i) {
    // Sent from the test's thread, not from the stream's body. The drain after it frees the room
    // for the next round.
    ASSERT_TRUE(context.load()->try_emit_at_delivery(
        [] { return std::optional<runtime::AppMessage>(agents::ResumeRecentLaunch{"tick"}); }));
    gui.drain();
    // Woken, the stream has gone back to sleep before the next message: each wake is counted.
    ASSERT_TRUE(wait_for([&] { return asleep(thread); }));
  }
  EXPECT_EQ(received.size(), static_cast<std::size_t>(kMessages));
  // A wake for each message would add about 50 switches; one is tolerated.
  EXPECT_LE(switches_away(thread) - before, 1) << "the stream was woken by its messages' delivery";
}

// A body waiting on a condition of its own is woken by the stop itself, not by a later look-up.
TEST_F(RuntimeFixture, AStoppedStreamsTokenWakesItsOwnWait) {
  std::atomic<bool> woken = false;
  runtime->track({runtime::stream_subscription("own-wait", [&](runtime::StreamContext& context) {
    std::mutex lock;
    std::condition_variable_any never;
    std::unique_lock held(lock);
    // The predicate stays false and nobody notifies the condition, so only a stop request can end
    // this wait. The wait that takes a stop token exists on condition_variable_any, not on the
    // plain condition_variable.
    never.wait(held, context.stop_token(), [] { return false; });
    woken = true;
  })});
  runtime->track({});
  runtime.reset();  // joins the body: it returns only when the stop reached its wait
  EXPECT_TRUE(woken.load());
}

TEST_F(RuntimeFixture, MessagesOfAStoppedSubscriptionAreDropped) {
  runtime->track({runtime::stream_subscription(
      "once", [](runtime::StreamContext& context) { context.emit(workspace::OpenNewTab{}); })});
  ASSERT_TRUE(gui.wait_for_queued(1, 20s));
  // The message is already queued when its subscription goes, so the drop has to happen at
  // delivery.
  runtime->track({});
  gui.drain();
  EXPECT_TRUE(received.empty());
}

// A filter that gives a message does not keep the event from the next filter. Window 4's event is
// ignored by the widgets, so both filters answer; window 5's is captured, so the second stays
// silent. That makes three messages, in filter order within each event.
TEST_F(RuntimeFixture, EventsPassThroughTheFiltersInOrder) {
  runtime->track(
      {runtime::event_filter_subscription(
           "first",
           [](const runtime::RuntimeEvent&, runtime::Capture, runtime::WindowId window) {
             return std::optional<runtime::AppMessage>(workspace::WindowFocused{window});
           }),
       runtime::event_filter_subscription(
           "second", [](const runtime::RuntimeEvent&, runtime::Capture capture, runtime::WindowId window) {
             if (capture == runtime::Capture::Captured) return std::optional<runtime::AppMessage>();
             return std::optional<runtime::AppMessage>(workspace::WindowUnfocused{window});
           })});
  runtime->deliver_event(runtime::CursorEntered{}, runtime::Capture::Ignored, runtime::WindowId{4});
  runtime->deliver_event(runtime::CursorEntered{}, runtime::Capture::Captured, runtime::WindowId{5});
  gui.drain();
  EXPECT_EQ(received,
            (std::vector<runtime::AppMessage>{workspace::WindowFocused{{4}}, workspace::WindowUnfocused{{4}},
                                              workspace::WindowFocused{{5}}}));
}

// A layout that maps something else onto the Escape key must not lock the user inside a dialog.
TEST_F(RuntimeFixture, AKeyAtTheEscapePositionReachesTheFiltersAsEscape) {
  const runtime::AppMessage close = live_share::CancelShareDialog{};
  runtime->track({runtime::event_filter_subscription(
      "dialog-escape", [close](const runtime::RuntimeEvent& event, runtime::Capture capture,
                               runtime::WindowId) { return dialog_escape_filter(close, event, capture); })});
  // Both presses carry the key "q" and are captured; only the physical position differs. Exactly
  // one close message therefore shows that the position made the difference.
  runtime->deliver_event(runtime::KeyPressed{"q", runtime::PhysicalKey::Escape}, runtime::Capture::Captured,
                         runtime::WindowId{1});
  runtime->deliver_event(runtime::KeyPressed{"q", runtime::PhysicalKey::Other}, runtime::Capture::Captured,
                         runtime::WindowId{1});
  gui.drain();
  EXPECT_EQ(received, std::vector<runtime::AppMessage>{close});
}

// Even a message that was ready at once goes through the executor, so it is lost when the runtime
// ends before the drain.
TEST_F(RuntimeFixture, WorkQueuedBeforeTheRuntimeEndsIsDropped) {
  runtime->spawn(runtime::task_done(workspace::OpenNewTab{}));
  runtime.reset();
  gui.drain();
  EXPECT_TRUE(received.empty());
}

// The next tick is the first grid point strictly later than now, counted from the start and not
// from the last tick, so delays do not add up.
TEST(TickSchedule, NextTickSkipsMissedGridPoints) {
  using runtime::Clock;
  const Clock::time_point start{};
  const auto period = std::chrono::milliseconds(100);
  struct Case {
    int now_ms;
    int expected_ms;
  };
  // At exactly 100 ms the answer is 200, not 100. At 1234 ms the points missed so far are passed
  // over and the next is 1300.
  for (const Case c : {Case{0, 100}, Case{50, 100}, Case{100, 200}, Case{150, 200}, Case{1234, 1300}}) {
    EXPECT_EQ(runtime::next_tick_after(start, period, start + std::chrono::milliseconds(c.now_ms)),
              start + std::chrono::milliseconds(c.expected_ms))
        << c.now_ms;
  }
}

// Capacity is 2, so 1 and 2 go in and 3 is refused. Taking 1 makes room for 4, and after the close
// 5 is refused while 2 and 4 can still be received. An empty closed queue then answers nullopt
// instead of waiting.
TEST(BoundedQueue, FullQueueRefusesAndClosedQueueDrains) {
  job_threads::BoundedQueue<int> queue(2);
  EXPECT_TRUE(queue.try_send(1));
  EXPECT_TRUE(queue.try_send(2));
  EXPECT_FALSE(queue.try_send(3));
  std::thread sender([&] { EXPECT_TRUE(queue.send(4)); });  // waits for room
  EXPECT_EQ(queue.receive(), 1);
  // Joined before the close, so that 4 is surely in the queue; a close that came first could make
  // its send fail.
  sender.join();
  queue.close();
  EXPECT_FALSE(queue.send(5));
  EXPECT_EQ(queue.receive(), 2);
  EXPECT_EQ(queue.receive(), 4);
  EXPECT_EQ(queue.receive(), std::nullopt);
}

// Nothing is sent and the queue stays open, so only the deadline can end this wait.
TEST(BoundedQueue, ReceiveGivesUpAtTheDeadline) {
  job_threads::BoundedQueue<int> queue(1);
  EXPECT_EQ(queue.receive_until(std::chrono::steady_clock::now() + 20ms), std::nullopt);
}

}  // namespace
}  // namespace velbrin::app
