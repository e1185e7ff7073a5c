// The common loop, driven through the streams' own policies with short periods.

#include "runtime/polling_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "agents/status/claude_sessions_stream.h"
#include "agents/status/opencode_sessions_stream.h"
#include "stream_channel.h"
#include "workspace/window_occlusion_stream.h"

namespace velbrin::agents {
namespace {

using namespace std::chrono_literals;

using testing::RunningStream;
using testing::Sent;
using testing::StreamChannel;
using States = std::vector<ClaudeLiveState>;
// The occlusion stream's records in a polling stream of their own.
using WindowOcclusionPolicy =
    runtime::DirectPolicy<runtime::OnFailure::SkipTick, workspace::kWindowOcclusionStreamName,
                          workspace::WindowOcclusionWatch, workspace::WindowOcclusionJob>;

// Two results for the same key and session that differ in state and name, so going from one to the
// other is a change the stream must report.
const States kBusy = {ClaudeLiveState{7, "s-7", kClaudeBusy, std::nullopt}};
const States kIdle = {ClaudeLiveState{7, "s-7", kClaudeIdle, "named"}};

// Waits until `done` holds (or ten seconds pass), receiving messages meanwhile.
template <class Done>
bool drain_until(StreamChannel& channel, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Receiving is what keeps the stream moving: once its channel is full it waits in the send,
    // and conditions that count jobs would never be met.
    channel.receive(5ms);
  }
  return true;
}

TEST(PollingLoop, AnUnchangingResultIsSentOnce) {
  StreamChannel channel;
  Sent<States> sent;
  std::atomic<int> jobs{0};
  std::atomic<bool> changed{false};
  ClaudeSessionsPolicy policy(
      {{7, 100}},
      [&](std::vector<ClaudeSessionWatch>) {
        ++jobs;
        // The flag is atomic because the test thread flips it while jobs are running.
        return changed ? kIdle : kBusy;
      },
      [&](States states) { return sent.record(std::move(states)); });
  RunningStream stream(runtime::polling_stream_body(policy, 2ms), channel);
  ASSERT_TRUE(drain_until(channel, [&] { return jobs >= 30; }));
  // Thirty jobs or more gave the same list, and only the first was sent.
  EXPECT_EQ(sent.items(), std::vector<States>{kBusy});
  changed = true;
  ASSERT_TRUE(drain_until(channel, [&] { return sent.items().size() == 2; }));
  // Counted from the moment the change was seen, so the next wait covers at least twenty more jobs
  // that return the new list and must send nothing.
  const int jobs_at_change = jobs;
  ASSERT_TRUE(drain_until(channel, [&] { return jobs >= jobs_at_change + 20; }));
  EXPECT_EQ(sent.items(), (std::vector<States>{kBusy, kIdle}));
}

TEST(PollingLoop, TheFirstTickIsDueAtOnce) {
  StreamChannel channel;
  Sent<States> sent;
  ClaudeSessionsPolicy policy(
      {{7, 100}}, [](std::vector<ClaudeSessionWatch>) { return kBusy; },
      [&](States states) { return sent.record(std::move(states)); });
  // With an hour between ticks, a report within one second can only come from an immediate first
  // tick.
  RunningStream stream(runtime::polling_stream_body(policy, std::chrono::hours(1)), channel);
  EXPECT_TRUE(sent.wait_for(1, 1s));
}

TEST(PollingLoop, MissedTicksAreSkippedNotMadeUp) {
  StreamChannel channel;
  std::atomic<int> jobs{0};
  WindowOcclusionPolicy policy(
      {{{1, 2}}, 0},
      [&](workspace::WindowOcclusionWatch watch) {
        ++jobs;
        std::this_thread::sleep_for(45ms);  // outlasts the 40 ms period
        // The flag flips with each job (false for the first, true for the second), so no report
        // equals the one before and none is held back as unchanged.
        return workspace::WindowOcclusionReport{{{1, 2, jobs % 2 == 0}}, watch.epoch};
      },
      [](workspace::WindowOcclusionReport) { return runtime::AppMessage(); });
  // A job started at 0 ms ends at 45 ms and has missed the tick at 40 ms, so the next one starts
  // at 80 ms. Over 800 ms that makes about ten jobs, while running them back to back would make
  // about eighteen.
  RunningStream stream(runtime::polling_stream_body(policy, 40ms), channel);
  const auto until = std::chrono::steady_clock::now() + 800ms;
  while (std::chrono::steady_clock::now() < until) channel.receive(5ms);
  stream.stop();
  // Skipping gives one job per 80 ms; making up missed ticks would give one per 45 ms.
  EXPECT_LE(jobs, 12);
  // A loose lower bound: a slow machine still passes, a stream that stopped after its first job or
  // two does not.
  EXPECT_GE(jobs, 3);
}

TEST(PollingLoop, AFullChannelHoldsTheStreamAndAGoneReceiverEndsIt) {
  StreamChannel channel;
  std::atomic<int> jobs{0};
  std::atomic<int> running{0};
  std::atomic<int> most_running{0};
  ClaudeSessionsPolicy policy(
      {{7, 100}},
      [&](std::vector<ClaudeSessionWatch>) {
        // The count of running jobs exceeds 1 only if two overlap, and the highest value seen is
        // kept for the check at the end.
        most_running = std::max(most_running.load(), ++running);
        const int n = ++jobs;
        --running;
        // The job number serves as the key, so each report differs from the last and has to be
        // sent.
        return States{
            ClaudeLiveState{static_cast<std::uint64_t>(n), std::nullopt, kClaudeUnknown, std::nullopt}};
      },
      [](States) { return runtime::AppMessage(); });
  RunningStream stream(runtime::polling_stream_body(policy, 2ms), channel);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (jobs < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  // Long enough for about fifty ticks of 2 ms, so a stream that went on polling would be far
  // beyond two jobs.
  std::this_thread::sleep_for(100ms);
  // The first report fills the channel; the second waits in the send; no further job runs.
  EXPECT_EQ(jobs, 2);
  EXPECT_EQ(channel.pending(), 1u);
  // Taking one message out makes room, which lets the waiting send finish and polling resume.
  ASSERT_TRUE(channel.receive());
  ASSERT_TRUE(drain_until(channel, [&] { return jobs >= 4; }));
  EXPECT_EQ(most_running, 1);
  // The receiver goes away while the stream waits to send: the stream ends.
  std::this_thread::sleep_for(50ms);
  // Nothing has been received for 50 ms, so the channel is full again. Dropping it must wake the
  // blocked send; otherwise the stream would hang here.
  channel.drop();
  EXPECT_TRUE(stream.ended_within(1s));
}

TEST(PollingLoop, AFailedJobSkipsTheTickOfTheOcclusionStream) {
  StreamChannel channel;
  Sent<workspace::WindowOcclusionReport> sent;
  std::atomic<int> jobs{0};
  WindowOcclusionPolicy policy(
      {{{1, 2}}, 9},
      [&](workspace::WindowOcclusionWatch watch) -> workspace::WindowOcclusionReport {
        // The number is taken once per job, so the failure test and the flag below agree: job 1
        // gives false, job 2 throws, job 3 and later give true.
        const int n = ++jobs;
        if (n == 2) throw std::runtime_error("display went away");
        return workspace::WindowOcclusionReport{{{1, 2, n >= 3}}, watch.epoch};
      },
      [&](workspace::WindowOcclusionReport report) { return sent.record(std::move(report)); });
  RunningStream stream(runtime::polling_stream_body(policy, 2ms), channel);
  ASSERT_TRUE(drain_until(channel, [&] { return jobs >= 5; }));
  // The failed tick leaves no trace: an empty report for it would show up as an extra item between
  // these two.
  EXPECT_EQ(sent.items(),
            (std::vector<workspace::WindowOcclusionReport>{{{{1, 2, false}}, 9}, {{{1, 2, true}}, 9}}));
}

// A failed job of the Claude Code and OpenCode streams reports an empty list, then the full
// list again once the job succeeds.
TEST(PollingLoop, AFailedListJobReportsAnEmptyList) {
  {
    StreamChannel channel;
    Sent<States> sent;
    std::atomic<int> jobs{0};
    ClaudeSessionsPolicy policy(
        {{7, 100}},
        [&](std::vector<ClaudeSessionWatch>) {
          if (++jobs == 2) throw std::runtime_error("reader crashed");
          return kBusy;
        },
        [&](States states) { return sent.record(std::move(states)); });
    RunningStream stream(runtime::polling_stream_body(policy, 2ms), channel);
    ASSERT_TRUE(drain_until(channel, [&] { return jobs >= 6; }));
    // The empty list counts as the last one sent, so the same busy list is new again when job 3
    // succeeds. The jobs after that repeat it and add nothing.
    EXPECT_EQ(sent.items(), (std::vector<States>{kBusy, States{}, kBusy}));
  }
  {
    using Statuses = OpenCodeStatuses<std::string>;
    // Row 4 belongs to no target of this stream; the job's list is passed on as it is, without
    // being matched against the targets.
    const Statuses full = {{3, std::string("working")}, {4, std::nullopt}};
    StreamChannel channel;
    Sent<Statuses> sent;
    std::atomic<int> jobs{0};
    OpenCodeSessionsPolicy<std::string> policy(
        {OpenCodeTarget{3, "/p", std::nullopt, "", 0}},
        [&](std::vector<OpenCodeTarget>) {
          // Catching std::exception alone would let this through, so the loop has to handle a
          // thrown value of whatever type.
          if (++jobs == 2) throw 42;  // not even an exception type
          return full;
        },
        [&](Statuses statuses) { return sent.record(std::move(statuses)); });
    RunningStream stream(runtime::polling_stream_body(policy, 2ms), channel);
    ASSERT_TRUE(drain_until(channel, [&] { return jobs >= 6; }));
    EXPECT_EQ(sent.items(), (std::vector<Statuses>{full, Statuses{}, full}));
  }
}

TEST(PollingLoop, AFirstEmptyListIsSentByTheListStreams) {
  StreamChannel channel;
  Sent<States> sent;
  // Having sent nothing yet is different from having sent an empty list. If the two were treated
  // alike, this first result would be taken as unchanged and the receiver would never hear of it.
  ClaudeSessionsPolicy policy(
      {}, [](std::vector<ClaudeSessionWatch>) { return States{}; },
      [&](States states) { return sent.record(std::move(states)); });
  // The hour-long period leaves just the first tick, so the one report cannot come from a later
  // one.
  RunningStream stream(runtime::polling_stream_body(policy, 1h), channel);
  ASSERT_TRUE(sent.wait_for(1));
  EXPECT_EQ(sent.items(), std::vector<States>{States{}});
}

}  // namespace
}  // namespace velbrin::agents
