/*
 * Drives a RedrawSignal from both ends: requests add reason bits to a pending set, and a stream or
 * a posted take removes them all in one go. Terminal requests can also be held back by a frame
 * interval that counts from the last wake-up, unless an input echo is expected. These tests run on
 * the real clock, so short waits show that nothing arrives and long ones leave room for a slow
 * machine. The last tests cover parsing the interval, choosing it from window sizes, and the wake
 * statistics, and need no waiting.
 */
#include "redraw/redraw_signal.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace velbrin::redraw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(RedrawSignal, RequestsBeforeTheSubscriptionArriveTogetherFirst) {
  RedrawSignal signal;
  signal.request_redraw(REDRAW_CONTENT);
  signal.request_redraw(REDRAW_STATE);
  auto stream = signal.subscribe();
  EXPECT_EQ(stream.next_for(1s), REDRAW_CONTENT | REDRAW_STATE);
  EXPECT_EQ(stream.next_for(50ms), std::nullopt);
  // next_for gives nullopt both for a timeout and for an ended stream; ended tells the two apart.
  EXPECT_FALSE(stream.ended());
}

TEST(RedrawSignal, RequestsBetweenDeliveriesCollapseIntoOneMessage) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  signal.request_redraw(REDRAW_CONTENT);
  signal.request_redraw(REDRAW_STATE);
  // The reasons are single bits, so 3 is both of them in one message.
  EXPECT_EQ(stream.next_for(1s), 3);
  EXPECT_EQ(stream.next_for(50ms), std::nullopt) << "one message for both requests";
  signal.request_redraw(REDRAW_STATE);
  EXPECT_EQ(stream.next_for(1s), REDRAW_STATE);
}

TEST(RedrawSignal, ANewSubscriptionEndsThePreviousStream) {
  RedrawSignal signal;
  auto first = signal.subscribe();
  auto second = signal.subscribe();
  // next has no time limit, so it returns here only because the second subscription ended this
  // stream. If that broke, the test would hang instead of failing.
  EXPECT_EQ(first.next(), std::nullopt);
  EXPECT_TRUE(first.ended());
  signal.request_redraw(REDRAW_CONTENT);
  EXPECT_EQ(second.next_for(1s), REDRAW_CONTENT);
}

// A request that meets a dropped stream has nobody to deliver to, and its reason must stay pending
// for the next subscriber.
TEST(RedrawSignal, ReasonsSurviveADroppedStream) {
  RedrawSignal signal;
  { auto dropped = signal.subscribe(); }
  signal.request_redraw(REDRAW_STATE);  // finds the receiver gone and drops the subscriber
  auto stream = signal.subscribe();
  EXPECT_EQ(stream.next_for(1s), REDRAW_STATE);
}

// Four threads make 2000 requests each. Threads 0 and 2 set bit 1, threads 1 and 3 set bit 2, so a
// complete delivery adds up to 3 however the requests are merged.
TEST(RedrawSignal, ConcurrentRequestsAreAllDeliveredInAtMostOneQueuedMessage) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int index = 0; index < 4; ++index) {
    writers.emplace_back([&signal, index] {
      for (int round = 0; round < 2000; ++round)
        signal.request_redraw(static_cast<RedrawReasons>(1u << (index % 2)));
    });
  }
  // Plain variables are enough: only the reader thread changes them, and the test reads them after
  // joining it.
  RedrawReasons seen = 0;
  int messages = 0;
  std::thread reader([&] {
    // After the writers are done the loop goes on until both bits have been seen. The timeout
    // branch ends it if a bit was lost, so that case fails the check below instead of looping
    // forever.
    while (!done.load() || seen != 3) {
      if (auto reasons = stream.next_for(20ms)) {
        seen |= *reasons;
        ++messages;
      } else if (done.load()) {
        break;
      }
    }
  });
  for (auto& writer : writers) writer.join();
  // Set only after the writers are joined, so a reader that sees it knows that no further request
  // will come.
  done = true;
  reader.join();
  EXPECT_EQ(seen, 3);
  EXPECT_GE(messages, 1);
  // There were 4 * 2000 = 8000 requests, and merging can only lower the number of messages.
  EXPECT_LE(messages, 8000);
}

TEST(RedrawSignal, WithoutAnIntervalTerminalRedrawsAreImmediate) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(stream.next_for(1s), REDRAW_CONTENT);
  signal.request_terminal_redraw(REDRAW_STATE);
  EXPECT_EQ(stream.next_for(1s), REDRAW_STATE);
}

// With 200 ms between wake-ups, the requests made about 10 ms after the first one are still held
// when the 50 ms wait ends, and arrive together at about 200 ms.
TEST(RedrawSignal, PacedRequestsAreHeldUntilTheIntervalHasPassed) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  signal.set_terminal_frame_interval(200ms);
  const auto first = Clock::now();
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(stream.next_for(1s), REDRAW_CONTENT) << "the first paced request fires at once";
  std::this_thread::sleep_for(10ms);
  signal.request_terminal_redraw(REDRAW_CONTENT);  // arms the deadline
  signal.request_terminal_redraw(REDRAW_STATE);    // joins the same delivery
  EXPECT_EQ(stream.next_for(50ms), std::nullopt);
  EXPECT_EQ(stream.next_for(5s), REDRAW_CONTENT | REDRAW_STATE);
  // Measured from before the first request, with 10 ms of tolerance below the interval.
  EXPECT_GE(Clock::now() - first, 190ms);
  // Waits longer than one interval, so a repeated delivery at the next deadline would be noticed.
  EXPECT_EQ(stream.next_for(300ms), std::nullopt) << "held requests are delivered once";
}

TEST(RedrawSignal, PacedRequestAfterTheIntervalFiresAndRestartsTheInterval) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  signal.set_terminal_frame_interval(500ms);
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(stream.next_for(1s), REDRAW_CONTENT);
  // Nothing is held during this sleep, so the next request finds the 500 ms already over and fires
  // directly, not through a deadline.
  std::this_thread::sleep_for(550ms);
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(stream.next_for(1s), REDRAW_CONTENT);
  // The interval now counts from that wake-up: a request right after it is held.
  signal.request_terminal_redraw(REDRAW_STATE);
  EXPECT_EQ(stream.next_for(100ms), std::nullopt);
  EXPECT_EQ(stream.next_for(5s), REDRAW_STATE);
}

TEST(RedrawSignal, TheEchoOfInputIsNotHeldByPacing) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  // 30 s is far beyond every wait in this test, so whatever arrives after the first message cannot
  // be due to the interval running out.
  signal.set_terminal_frame_interval(std::chrono::seconds(30));
  signal.request_terminal_redraw(REDRAW_CONTENT);
  ASSERT_EQ(stream.next_for(1s), REDRAW_CONTENT);
  signal.request_terminal_redraw(REDRAW_STATE);  // held: the interval has just begun
  EXPECT_EQ(stream.next_for(50ms), std::nullopt);
  // Lets one terminal request through. The last check shows that it is used up by the echo and
  // does not switch pacing off.
  signal.expect_input_echo();
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(stream.next_for(5s), REDRAW_CONTENT | REDRAW_STATE) << "the echo brings what was held";
  // Output after the echo is paced again, from the echo's wake-up.
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(stream.next_for(100ms), std::nullopt);
}

TEST(RedrawSignal, InputWithoutPacingLeavesNoImmediateWakeBehind) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  signal.expect_input_echo();  // no interval: every request is immediate anyway
  signal.set_terminal_frame_interval(std::chrono::seconds(30));
  // Fires as the first paced request and starts the interval. The one after it would get through
  // only if the earlier input were still remembered.
  signal.request_terminal_redraw(REDRAW_CONTENT);
  ASSERT_EQ(stream.next_for(1s), REDRAW_CONTENT);
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(stream.next_for(100ms), std::nullopt) << "input from before pacing began is no echo";
}

// What a waker was handed, standing for the event loop the takes would be posted to.
struct PostedTakes {
  std::vector<RedrawTake> takes;
  // The function keeps a pointer to this object, which must therefore outlive the stream; the
  // tests declare it first. Takes are stored without being run, so a test decides when the event
  // loop gets to them.
  RedrawWaker waker() {
    return [this](RedrawTake take) { takes.push_back(std::move(take)); };
  }
};

TEST(RedrawSignal, AWakerGetsOneWakeUpAtATimeAndItsTakeGathersUntilItRuns) {
  RedrawSignal signal;
  PostedTakes posted;
  signal.request_redraw(REDRAW_STATE);
  auto stream = signal.subscribe(posted.waker());
  ASSERT_EQ(posted.takes.size(), 1u) << "reasons from before the subscription wake it at once";
  signal.request_redraw(REDRAW_CONTENT);
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(posted.takes.size(), 1u) << "a wake-up is on its way: no second one";
  // The wake-up was posted for REDRAW_STATE alone, but a take collects what is pending when it
  // runs, so the later REDRAW_CONTENT is included.
  EXPECT_EQ(posted.takes[0](), REDRAW_STATE | REDRAW_CONTENT);
  EXPECT_EQ(posted.takes[0](), std::nullopt) << "a wake-up is taken once";
  EXPECT_EQ(posted.takes.size(), 1u) << "nothing came in since the take";

  // The earlier take has run, so this request needs a wake-up of its own.
  signal.request_redraw(REDRAW_CONTENT);
  ASSERT_EQ(posted.takes.size(), 2u);
  EXPECT_EQ(posted.takes[1](), REDRAW_CONTENT);
}

TEST(RedrawSignal, TheEchoReachesAWakerAtOnceWhilePacingHoldsOutput) {
  RedrawSignal signal;
  PostedTakes posted;
  auto stream = signal.subscribe(posted.waker());
  signal.set_terminal_frame_interval(std::chrono::seconds(30));
  signal.request_terminal_redraw(REDRAW_CONTENT);
  ASSERT_EQ(posted.takes.size(), 1u);
  EXPECT_EQ(posted.takes[0](), REDRAW_CONTENT);
  signal.request_terminal_redraw(REDRAW_STATE);  // held: the interval has just begun
  EXPECT_EQ(posted.takes.size(), 1u);
  signal.expect_input_echo();
  signal.request_terminal_redraw(REDRAW_CONTENT);
  // The size is checked without waiting, so the waker must have been called inside
  // request_terminal_redraw.
  ASSERT_EQ(posted.takes.size(), 2u) << "the echo is posted by the thread that read it";
  EXPECT_EQ(posted.takes[1](), REDRAW_CONTENT | REDRAW_STATE);
}

TEST(RedrawSignal, ADroppedWakerStreamIsToldNothingMoreAndItsTakeFindsNothing) {
  RedrawSignal signal;
  PostedTakes posted;
  {
    auto stream = signal.subscribe(posted.waker());
    signal.request_redraw(REDRAW_CONTENT);
  }
  ASSERT_EQ(posted.takes.size(), 1u);
  signal.request_redraw(REDRAW_STATE);
  EXPECT_EQ(posted.takes.size(), 1u);
  // A take that outlives its stream must return nothing and also leave the pending reasons alone;
  // the next subscriber still receives both.
  EXPECT_EQ(posted.takes[0](), std::nullopt);
  auto next = signal.subscribe();
  EXPECT_EQ(next.next_for(1s), REDRAW_CONTENT | REDRAW_STATE) << "the reasons wait for the next subscriber";
}

TEST(RedrawSignal, TurningPacingOffDeliversHeldReasonsAtOnce) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  signal.set_terminal_frame_interval(std::chrono::seconds(30));
  signal.request_terminal_redraw(REDRAW_CONTENT);
  EXPECT_EQ(stream.next_for(1s), REDRAW_CONTENT);
  signal.request_terminal_redraw(REDRAW_STATE);
  EXPECT_EQ(stream.next_for(50ms), std::nullopt);
  // The held request had almost 30 s to go. An interval of 0 must release it, as no later request
  // might come to do so.
  signal.set_terminal_frame_interval(0ms);
  EXPECT_EQ(stream.next_for(1s), REDRAW_STATE);
  EXPECT_EQ(signal.terminal_frame_interval_in_force(), 0us);
}

TEST(RedrawSignal, ShorterIntervalPastTheHeldDeadlineDeliversAtOnce) {
  RedrawSignal signal;
  auto stream = signal.subscribe();
  signal.set_terminal_frame_interval(std::chrono::seconds(30));
  signal.request_terminal_redraw(REDRAW_CONTENT);
  ASSERT_EQ(stream.next_for(1s), REDRAW_CONTENT);
  signal.request_terminal_redraw(REDRAW_STATE);
  std::this_thread::sleep_for(20ms);
  // The new deadline counts from the last wake-up. At least 20 ms have passed since then, so with
  // 10 ms it is already over and the held reason is delivered now.
  signal.set_terminal_frame_interval(10ms);
  EXPECT_EQ(stream.next_for(1s), REDRAW_STATE);
  EXPECT_EQ(signal.terminal_frame_interval_in_force(), 10ms);
}

TEST(FrameIntervalOverride, ValuesAreReadAsTheSwitchDescribes) {
  using Parsed = std::optional<std::chrono::milliseconds>;
  struct Case {
    std::optional<std::string_view> raw;
    // Two levels of optional: the outer one is empty for invalid text, the inner one for a switch
    // that is not set. That is why the first case says Parsed() and not std::nullopt, which would
    // mean invalid.
    std::optional<Parsed> expected;  // absent: invalid
  };
  // Surrounding spaces, a plus sign and leading zeros are accepted, and both 0 and 1000 are in
  // range. The 20-digit number does not fit into 64 bits and must be refused, not wrapped round to
  // some valid value.
  const Case cases[] = {
      {std::nullopt, Parsed()}, {"0", Parsed(0ms)},
      {" 250 ", Parsed(250ms)}, {"+16", Parsed(16ms)},
      {"1000", Parsed(1000ms)}, {"00000016", Parsed(16ms)},
      {"1001", std::nullopt},   {"-5", std::nullopt},
      {"+", std::nullopt},      {"-", std::nullopt},
      {"abc", std::nullopt},    {"", std::nullopt},
      {"12ms", std::nullopt},   {"99999999999999999999", std::nullopt},
      {"\xff", std::nullopt},
  };
  for (const auto& test : cases) {
    const auto parsed = parse_terminal_frame_interval(test.raw);
    const std::string label(test.raw.value_or("<absent>"));
    if (test.expected) {
      ASSERT_TRUE(parsed) << label;
      EXPECT_EQ(*parsed, *test.expected) << label;
    } else {
      ASSERT_FALSE(parsed) << label;
      EXPECT_EQ(parsed.error(),
                "ignoring invalid VELBRIN_TERMINAL_FRAME_INTERVAL_MS; expected an integer from 0 to 1000");
    }
  }
}

// The load is width * height * (scale * 1.2)^2, with the scale multiplied by 1.2 for each zoom
// level. The small window has 1230 * 600 * 1.44 = 1,062,720 and needs no pacing.
TEST(FrameIntervalChoice, TheLargestWindowLoadDecides) {
  const FrameIntervalWindow small{.shown = true, .has_visible_pane = true, .width = 1230, .height = 600};
  // 2000 x 1400 at scale 1: load 2000*1400*1.44 = 4,032,000.
  const FrameIntervalWindow medium{.shown = true, .has_visible_pane = true, .width = 2000, .height = 1400};
  // 1920 x 1080 at scale 1.5: load 1920*1080*3.24 = 6,718,464.
  const FrameIntervalWindow large{
      .shown = true, .has_visible_pane = true, .width = 1920, .height = 1080, .scale_factor = 1.5};
  auto hidden = large;
  hidden.shown = false;
  auto no_pane = large;
  no_pane.has_visible_pane = false;
  // An infinite width would exceed any limit and give the longest interval, so such a window has
  // to be ignored.
  auto broken = large;
  broken.width = std::numeric_limits<double>::infinity();
  auto zoomed_out = large;
  zoomed_out.zoom_level = -3;  // scale 1.5 * 1.2^-3 * 1.2 ~ 1.04: load ~2.2 million

  const std::vector<FrameIntervalWindow> both = {small, medium};
  const std::vector<FrameIntervalWindow> all = {small, medium, large};
  EXPECT_EQ(choose_terminal_frame_interval(std::nullopt, {}), 0ms);
  EXPECT_EQ(choose_terminal_frame_interval(std::nullopt, std::span(&small, 1)), 0ms);
  // The heaviest window sets the interval for all: medium gives 64 ms, and adding large raises it
  // to 100 ms.
  EXPECT_EQ(choose_terminal_frame_interval(std::nullopt, both), 64ms);
  EXPECT_EQ(choose_terminal_frame_interval(std::nullopt, all), 100ms);
  for (const auto& ignored : {hidden, no_pane, broken, zoomed_out}) {
    EXPECT_EQ(choose_terminal_frame_interval(std::nullopt, std::span(&ignored, 1)), 0ms);
  }
  EXPECT_EQ(choose_terminal_frame_interval(0ms, all), 0ms) << "the override wins, 0 included";
  EXPECT_EQ(choose_terminal_frame_interval(16ms, {}), 16ms);
}

// The time is passed in with each record, so two seconds can go by without a sleep.
TEST(WakeStatistics, ReportsOncePerSecondWithRatesAndADisconnectCount) {
  const auto start = Clock::now();
  WakeStatistics statistics(start);
  EXPECT_EQ(statistics.record(WakeOutcome::enqueued, start + 100ms), std::nullopt);
  EXPECT_EQ(statistics.record(WakeOutcome::full, start + 500ms), std::nullopt);
  EXPECT_EQ(statistics.record(WakeOutcome::disconnected, start + 999ms), std::nullopt);
  // The record that completes the period is counted too: 4 attempts in 2 s are 2.0/s, 2 enqueued
  // 1.0/s and 1 full 0.5/s. Disconnects are given as a plain count.
  EXPECT_EQ(statistics.record(WakeOutcome::enqueued, start + 2s),
            "VELBRIN_RENDER_STATS wake attempts=2.0/s enqueued=1.0/s full=0.5/s disconnected=1");
  EXPECT_EQ(statistics.record(WakeOutcome::enqueued, start + 2500ms), std::nullopt) << "counters start again";
}

}  // namespace
}  // namespace velbrin::redraw
