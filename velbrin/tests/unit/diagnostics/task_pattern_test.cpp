/*
 * Checks that background work answers with its message whether the job returns, throws or panics.
 * The first tests build tasks with helpers and run the single job directly on the test thread,
 * which needs no runtime. The PatternRuntime tests spawn tasks on a real runtime, whose messages
 * go through a manually drained executor into a list. They cover batches, a job that cannot even
 * report its failure, and streams fed by a channel. One-shot channels serve as gates, so the order
 * of events does not depend on timing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "../../support/manual_executor.h"
#include "../../support/message_printer.h"
#include "app/message_families.h"
#include "app/runtime.h"
#include "diagnostics/panic.h"
#include "runtime/channel_stream.h"
#include "runtime/one_shot.h"
#include "runtime/task_future.h"

namespace velbrin::diagnostics {
namespace {

using namespace std::chrono_literals;

// The one message of a single-job task, run on this thread.
runtime::AppMessage run_only_job(runtime::Task task) {
  // These are EXPECT checks because ASSERT cannot be used in a function that returns a value. If
  // the task has no item or holds another kind, at() or std::get throws.
  EXPECT_EQ(task.units, 1u);
  EXPECT_EQ(task.items.size(), 1u);
  return std::get<runtime::BlockingJob>(task.items.at(0)).run();
}

// A task whose job can fail in two ways: by returning an error, or by throwing. The second lambda
// turns both into one OpenResult, and a thrown failure gets the "Open task failed: " prefix while
// a returned error keeps its own text.
runtime::Task open_task(std::function<runtime::Outcome<std::string>()> job) {
  return runtime::task_from_job<runtime::Outcome<std::string>>(
      std::move(job), [](runtime::JobOutcome<runtime::Outcome<std::string>> outcome) {
        return runtime::AppMessage(
            panes::OpenResult{runtime::outcome_or_failure_text(std::move(outcome), "Open task failed: ")});
      });
}

// The list type has no place for an error, so a job that throws is turned into an empty list by
// value_or_empty.
runtime::Task aliases_task(std::function<std::vector<std::string>()> job) {
  return runtime::task_from_job<std::vector<std::string>>(
      std::move(job), [](runtime::JobOutcome<std::vector<std::string>> outcome) {
        return runtime::AppMessage(
            project_catalog::WslDistributionsLoaded{runtime::value_or_empty(std::move(outcome))});
      });
}

// Flattens the message into one string, so a test can compare success, error and wrong message
// type in a single check.
std::string open_outcome(const runtime::AppMessage& message) {
  const auto* result = message.get_if<panes::OpenResult>();
  if (!result) return "not an open result";
  return result->outcome ? "ok " + *result->outcome : "error " + result->outcome.error();
}

TEST(TaskPattern, JobResultsPassThrough) {
  EXPECT_EQ(open_outcome(run_only_job(open_task([] { return runtime::Outcome<std::string>("/tmp/x"); }))),
            "ok /tmp/x");
  EXPECT_EQ(open_outcome(run_only_job(
                open_task([] { return runtime::Outcome<std::string>(fail(std::string("no such file"))); }))),
            "error no such file");
  EXPECT_EQ(run_only_job(aliases_task([] {
              return std::vector<std::string>{"a", "b"};
            })),
            runtime::AppMessage(project_catalog::WslDistributionsLoaded{{"a", "b"}}));
}

TEST(TaskPattern, AFailingJobStillAnswersWithItsOneMessage) {
  const std::string thrown = open_outcome(run_only_job(
      open_task([]() -> runtime::Outcome<std::string> { throw std::runtime_error("disk on fire"); })));
  // The task number in the middle depends on how many tasks ran before, so only the two ends of
  // the text are compared.
  EXPECT_TRUE(thrown.starts_with("error Open task failed: task ")) << thrown;
  EXPECT_TRUE(thrown.ends_with(" panicked with message disk on fire")) << thrown;

  // An int is not a std::exception and carries no text, so the message stops after "panicked".
  const std::string silent =
      open_outcome(run_only_job(open_task([]() -> runtime::Outcome<std::string> { throw 42; })));
  EXPECT_TRUE(silent.ends_with(" panicked")) << silent;

  // A result without an error branch arrives empty.
  EXPECT_EQ(run_only_job(aliases_task([]() -> std::vector<std::string> { throw std::logic_error("bad"); })),
            runtime::AppMessage(project_catalog::WslDistributionsLoaded{}));
}

TEST(TaskPattern, PanicsInsideAJobAreCaught) {
  testing::internal::CaptureStderr();
  // run_caught gives the panic back as a value with its text, so the process goes on and the test
  // can look at it.
  const runtime::JobOutcome<void> ran = runtime::run_caught([] { diagnostics::panic("invariant broken"); });
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().panic_message, "invariant broken");
  const runtime::JobOutcome<void> next = runtime::run_caught([] { throw 1; });
  // Two caught jobs in a row get consecutive numbers, which holds as long as nothing else takes a
  // number in between.
  EXPECT_EQ(next.error().task_number, ran.error().task_number + 1);
}

TEST(TaskPattern, JoinFailureTexts) {
  EXPECT_EQ(runtime::join_failure_text({12, std::nullopt}), "task 12 panicked");
  EXPECT_EQ(runtime::join_failure_text({3, "boom"}), "task 3 panicked with message boom");
}

TEST(TaskPattern, ReplyTaskMapsTheSentValueOrTheCancellation) {
  auto [sender, receiver] = runtime::one_shot_channel<runtime::Outcome<std::string>>();
  runtime::Task waiting = runtime::reply_task<std::string>(
      receiver, "attach cancelled before the window action ran",
      [](runtime::Outcome<std::string> answer) { return runtime::AppMessage(panes::OpenResult{answer}); });
  // The sender is moved into the thread, and the job below waits on this thread until the value
  // arrives, whichever of the two gets there first.
  std::thread window_thread(
      [sender = std::move(sender)]() mutable { sender.send(runtime::Outcome<std::string>("surface")); });
  EXPECT_EQ(open_outcome(run_only_job(std::move(waiting))), "ok surface");
  window_thread.join();

  // The window closed before its action ran: the sender went away unsent.
  auto [dropped, orphan] = runtime::one_shot_channel<runtime::Outcome<std::string>>();
  { auto gone = std::move(dropped); }
  // The sender was destroyed unsent at the end of the block above, so this job finds a cancelled
  // channel and answers with the given text as its error instead of waiting for ever.
  runtime::Task cancelled = runtime::reply_task<std::string>(
      orphan, "attach cancelled before the window action ran",
      [](runtime::Outcome<std::string> answer) { return runtime::AppMessage(panes::OpenResult{answer}); });
  EXPECT_EQ(open_outcome(run_only_job(std::move(cancelled))),
            "error attach cancelled before the window action ran");
}

// Fills the driver's place for a runtime that is used here just for jobs and streams: actions are
// dropped, and a window action is answered with an empty RootWindow.
class NoDriver final : public runtime::ToolkitDriver {
 public:
  void execute(const runtime::ToolkitAction&) override {}
  runtime::WindowReply run_window_action(const runtime::WindowAction&) override {
    return runtime::RootWindow{};
  }
};

// The runtime is declared last, so it is destroyed first. It holds references to gui and driver,
// and its callback appends to received, so those three must outlive it.
struct PatternRuntime : ::testing::Test {
  runtime::ManualExecutor gui;
  NoDriver driver;
  std::vector<runtime::AppMessage> received;
  std::unique_ptr<app::Runtime> runtime = std::make_unique<app::Runtime>(
      gui, driver, [this](runtime::AppMessage message) { received.push_back(std::move(message)); }, 2);

  // Drains the executor on this thread until the total number of messages is reached. The count
  // includes earlier messages, so a second step asks for 2, not 1. After 5 seconds it returns
  // without failing, which is why the tests check the size themselves.
  void settle(std::size_t messages) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (received.size() < messages && std::chrono::steady_clock::now() < deadline) {
      // Waits in short steps so that the deadline is looked at again even when nothing is queued.
      gui.wait_for_queued(1, 50ms);
      gui.drain();
    }
  }
};

TEST_F(PatternRuntime, ABatchDeliversWhicheverJobFinishesFirst) {
  // The slow job waits on this gate until the test sends a value, so the quick one must finish
  // first without any sleep.
  auto [release_first, first_gate] = runtime::one_shot_channel<runtime::Outcome<std::string>>();
  runtime::Task slow = runtime::reply_task<std::string>(
      first_gate, "cancelled",
      [](runtime::Outcome<std::string> answer) { return runtime::AppMessage(panes::OpenResult{answer}); });
  runtime::Task quick = aliases_task([] { return std::vector<std::string>{"quick"}; });
  runtime->spawn(runtime::batch_two_tasks(std::move(slow), std::move(quick)));
  settle(1);
  // Were the batch to hold its messages until both jobs were done, nothing would have arrived
  // here, since the gate is still closed.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], runtime::AppMessage(project_catalog::WslDistributionsLoaded{{"quick"}}));
  // Opening the gate lets the first job answer, and its message arrives as the second.
  release_first.send(runtime::Outcome<std::string>("slow"));
  settle(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(open_outcome(received[1]), "ok slow");
}

TEST_F(PatternRuntime, AJobWhoseFailureMessageThrowsLosesOnlyItsMessage) {
  testing::internal::CaptureStderr();
  // The job throws "first", then the function that should turn this failure into a message throws
  // "lost". No message is left to deliver, so the failure goes to the log with the later text.
  runtime->spawn(runtime::job_task(
      []() -> runtime::AppMessage { throw std::logic_error("first"); },
      [](const runtime::JoinFailure&) -> runtime::AppMessage { throw std::runtime_error("lost"); }));
  // Shows that the runtime still runs jobs after the double failure.
  runtime->spawn(aliases_task([] { return std::vector<std::string>{"after"}; }));
  settle(1);
  runtime.reset();  // joins the pool, so the failed job's line is written
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], runtime::AppMessage(project_catalog::WslDistributionsLoaded{{"after"}}));
  EXPECT_NE(log.find("[velbrin] blocking job failed without a message: task "), std::string::npos) << log;
  EXPECT_NE(log.find("panicked with message lost"), std::string::npos) << log;
}

TEST_F(PatternRuntime, AChannelStreamDeliversWhatWasSentThenEnds) {
  auto channel = std::make_shared<job_threads::BoundedQueue<std::string>>(8);
  channel->send("one");
  channel->send("two");
  // The queue is closed before the stream starts to read. Items already in it are still delivered,
  // in the order they were sent.
  channel->close();
  runtime->track({runtime::stream_subscription(
      "channel",
      runtime::channel_item_stream<std::string>(
          channel,
          [](std::string item) {
            return runtime::AppMessage(project_catalog::WslDistributionsLoaded{{std::move(item)}});
          }),
      4)});
  settle(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], runtime::AppMessage(project_catalog::WslDistributionsLoaded{{"one"}}));
  EXPECT_EQ(received[1], runtime::AppMessage(project_catalog::WslDistributionsLoaded{{"two"}}));
  // Stopping a stream that waits on an open channel returns promptly.
  auto open = std::make_shared<job_threads::BoundedQueue<std::string>>(8);
  runtime->track({runtime::stream_subscription(
      "open", runtime::channel_item_stream<std::string>(open, [](std::string item) {
        return runtime::AppMessage(project_catalog::WslDistributionsLoaded{{item}});
      }))});
  // An empty list drops the "open" stream while its channel is neither closed nor filled, so
  // stopping has to end the wait itself. If it did not, the test would hang here or in the reset
  // below.
  runtime->track({});
  runtime.reset();
}

}  // namespace
}  // namespace velbrin::diagnostics
