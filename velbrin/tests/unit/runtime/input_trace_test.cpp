/*
 * Drives trace_input_event through a recorder whose one log takes both the written lines and a
 * "delivered" mark, so order is checked together with content. A traced event leaves three entries
 * (line, mark, line) and an untraced one leaves just the mark. Numbers come from a TraceSequence
 * passed in by reference, which lets several traces share one count. The remaining tests fix the
 * exact line text, the elapsed time and the tagged output on standard error.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/input_trace.h"
#include "runtime/ui_trace.h"

namespace velbrin::runtime {
namespace {

// Lines written and deliveries made, in the order they happened.
struct Recorder {
  std::vector<std::string> log;
  // The returned writer captures this recorder by pointer, so the recorder must stay alive and in
  // place while the writer is in use.
  InputTraceWriter writer() {
    return [this](std::string_view text) { log.emplace_back(text); };
  }
  void trace(UiTraceState& state, const RuntimeEvent& event, WindowId window = WindowId{1},
             Capture capture = Capture::Ignored) {
    // Cursor and bounds are fixed because the tests using this helper look at numbers, phases and
    // outcome; LineTexts covers how geometry is printed.
    const InputTraceView view{window, Point{5, 6}, {0, 0}, {640, 480}};
    trace_input_event(
        state, event, capture, view, [this] { log.emplace_back("delivered"); }, writer());
  }
};

UiTraceState fresh_state(TraceSequence& sequence) {
  return UiTraceState(UiTraceState::Clock::now(), sequence);
}

// "seq=N" of a line, for comparing numbers.
std::string field(const std::string& line, std::string_view name) {
  // Takes the first "name=" in the line. For "seq=12 elapsed_us=0" and "seq", start is 0, value is
  // 4 and the next space is at 6, so two characters, "12", come back.
  const std::size_t start = line.find(std::string(name) + "=");
  if (start == std::string::npos) return {};
  const std::size_t value = start + name.size() + 1;
  // For the last field there is no following space: find gives npos, and substr cuts the oversized
  // count at the end of the line. Reading "captured" relies on this.
  return line.substr(value, line.find(' ', value) - value);
}

TEST(InputTrace, TracesOnlyTheFiveMouseKindsWithTheirCodes) {
  const struct {
    RuntimeEvent event;
    std::optional<std::string> event_text;  // none: not traced
  } cases[] = {
      {CursorMoved{{3.5f, 4}}, "event=0 Point { x: 3.5, y: 4 } "},
      {CursorEntered{}, "event=1 "},
      {CursorLeft{}, "event=2 "},
      {ButtonPressed{kLeftButton}, "event=3 "},
      {ButtonReleased{kLeftButton}, "event=4 "},
      {ButtonPressed{kRightButton}, std::nullopt},
      {ButtonReleased{kMiddleButton}, std::nullopt},
      {WheelScrolled{0, -1, true}, std::nullopt},
      {KeyPressed{.key = std::string("a")}, std::nullopt},
      {WindowResizedEvent{{800, 600}}, std::nullopt},
      {WindowFocusedEvent{}, std::nullopt},
      {TouchEvent{}, std::nullopt},
  };
  for (const auto& c : cases) {
    // A new sequence and state for each case keep numbers and used-up budget from carrying over to
    // the next one.
    TraceSequence sequence;
    UiTraceState state = fresh_state(sequence);
    Recorder recorder;
    recorder.trace(state, c.event);
    if (!c.event_text) {
      EXPECT_EQ(recorder.log, std::vector<std::string>{"delivered"}) << c.event.index();
      continue;
    }
    ASSERT_EQ(recorder.log.size(), 3u) << c.event.index();
    // The expected text ends in a space, so a code matches only as a whole number: "event=1 "
    // would not match "event=12 ".
    EXPECT_NE(recorder.log[0].find(*c.event_text), std::string::npos) << recorder.log[0];
    EXPECT_EQ(recorder.log[1], "delivered");
    EXPECT_NE(recorder.log[2].find(*c.event_text), std::string::npos) << recorder.log[2];
  }
}

TEST(InputTrace, BeforeAndAfterShareOneNumberThatGrowsPerEventAcrossWindows) {
  TraceSequence sequence;
  UiTraceState state = fresh_state(sequence);
  Recorder recorder;
  recorder.trace(state, ButtonPressed{kLeftButton}, WindowId{1});
  recorder.trace(state, ButtonPressed{kRightButton}, WindowId{1});  // not traced: takes no number
  recorder.trace(state, CursorMoved{{1, 2}}, WindowId{2}, Capture::Captured);
  // Three entries for the left press, one for the right press and three for the move: 3 + 1 + 3 =
  // 7.
  ASSERT_EQ(recorder.log.size(), 7u);
  // Entries 1, 3 and 5 are deliveries, so the lines sit at 0, 2, 4 and 6. The move is passed in as
  // Captured, yet its "before" line still says false; just the "after" line carries the outcome.
  const struct {
    std::size_t line;
    const char* seq;
    const char* phase;
    const char* window;
    const char* captured;
  } expected[] = {
      {0, "1", "before", "Id(1)", "false"},
      {2, "1", "after", "Id(1)", "false"},
      {4, "2", "before", "Id(2)", "false"},
      {6, "2", "after", "Id(2)", "true"},
  };
  for (const auto& e : expected) {
    const std::string& line = recorder.log[e.line];
    EXPECT_EQ(field(line, "seq"), e.seq) << line;
    EXPECT_EQ(field(line, "phase"), e.phase) << line;
    EXPECT_EQ(field(line, "window"), e.window) << line;
    EXPECT_EQ(field(line, "captured"), e.captured) << line;
  }
  EXPECT_EQ(recorder.log[3], "delivered");  // the right press still reached the window
}

TEST(InputTrace, EventsPastTheLimitReachTheWindowWithoutLines) {
  TraceSequence sequence;
  UiTraceState state = fresh_state(sequence);
  Recorder recorder;
  for (int i = 0; i < kInputTraceEventLimit; ++i) recorder.trace(state, CursorMoved{{1, 1}});
  ASSERT_EQ(recorder.log.size(), 3u * kInputTraceEventLimit);
  // The last entry is the "after" line of the last traced event. Numbering starts at 1, so this
  // also pins the limit at 128 events, not 128 lines.
  EXPECT_EQ(field(recorder.log.back(), "seq"), "128");

  recorder.log.clear();
  recorder.trace(state, ButtonPressed{kLeftButton});
  recorder.trace(state, CursorEntered{});
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"delivered", "delivered"}));
}

TEST(InputTrace, ActionAndInputLinesShareOneSequenceWithABudgetEach) {
  TraceSequence sequence;
  // The same time point serves as start and as the time of each action line, which makes
  // elapsed_us exactly 0 and the whole text comparable.
  const UiTrace::Clock::time_point start{};
  UiTrace actions(start, sequence);
  UiTraceState inputs = fresh_state(sequence);
  Recorder recorder;
  EXPECT_EQ(actions.line(ui_trace_event::TitleBarDrag{WindowId{1}}, start),
            "seq=1 elapsed_us=0 action=TitleBarDrag window=Id(1)");
  recorder.trace(inputs, ButtonPressed{kLeftButton});
  ASSERT_EQ(recorder.log.size(), 3u);
  EXPECT_EQ(field(recorder.log[0], "seq"), "2");
  EXPECT_EQ(field(recorder.log[2], "seq"), "2");
  EXPECT_EQ(actions.line(ui_trace_event::TitleBarDrag{WindowId{1}}, start),
            "seq=3 elapsed_us=0 action=TitleBarDrag window=Id(1)");

  // Spending the action budget leaves the input budget whole, and the numbers go on.
  while (actions.line(ui_trace_event::TitleBarDrag{WindowId{1}}, start)) {
  }
  recorder.log.clear();
  recorder.trace(inputs, CursorEntered{});
  ASSERT_EQ(recorder.log.size(), 3u);
  // The actions used kUiTraceLineLimit numbers and the earlier press used one, so the next is the
  // limit plus 2. The refused action line that ended the loop took no number.
  EXPECT_EQ(field(recorder.log[0], "seq"), std::to_string(kUiTraceLineLimit + 2));
}

TEST(InputTrace, LineTexts) {
  // Whole floats print without a decimal point, a cursor move alone adds its point after the event
  // code, and a missing cursor prints as None.
  const struct {
    InputTraceLine line;
    const char* text;
  } cases[] = {
      {{7,
        1500,
        "before",
        {TracedInputKind::CursorMoved, {12.5f, 3}},
        {WindowId{4}, Point{12.5f, 3}, {0, 0}, {1025, 500}},
        false},
       "seq=7 elapsed_us=1500 phase=before window=Id(4) event=0 Point { x: 12.5, y: 3 } "
       "final_cursor=Some(Point { x: 12.5, y: 3 }) bounds=Rectangle { x: 0, y: 0, width: 1025, height: 500 } "
       "captured=false"},
      {{128,
        0,
        "after",
        {TracedInputKind::LeftReleased, {}},
        {WindowId{9}, std::nullopt, {10, 20}, {30, 40}},
        true},
       "seq=128 elapsed_us=0 phase=after window=Id(9) event=4 final_cursor=None "
       "bounds=Rectangle { x: 10, y: 20, width: 30, height: 40 } captured=true"},
  };
  for (const auto& c : cases) EXPECT_EQ(input_trace_text(c.line), c.text);
}

TEST(InputTrace, ElapsedTimeCountsFromTheStatesCreation) {
  TraceSequence sequence;
  // Backdating the creation by two seconds gives a known lower bound without sleeping.
  UiTraceState state(UiTraceState::Clock::now() - std::chrono::seconds(2), sequence);
  Recorder recorder;
  recorder.trace(state, CursorEntered{});
  const long long elapsed = std::stoll(field(recorder.log[0], "elapsed_us"));
  EXPECT_GE(elapsed, 2'000'000);
  // The upper bound is loose enough for a slow machine but still catches a wrong unit: two seconds
  // in nanoseconds would be 2,000,000,000.
  EXPECT_LT(elapsed, 60'000'000);
}

TEST(InputTrace, TheProcessWriterPutsTaggedLinesOnStandardError) {
  ::testing::internal::CaptureStderr();
  write_ui_trace_line("seq=1 phase=before");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[isolated-gui-ui] seq=1 phase=before\n");
}

}  // namespace
}  // namespace velbrin::runtime
