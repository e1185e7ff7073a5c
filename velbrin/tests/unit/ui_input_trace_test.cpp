/*
 * Checks how window input becomes lines of a bounded trace. An input event is first reduced to a
 * small code or rejected, the trace state then gives it a sequence number while the limit allows,
 * and the line is formatted with the window's view and passed to a callback.
 */
#include "app/ui_input_trace.h"

#include <gtest/gtest.h>

#include <vector>

namespace velbrin::app {
namespace {

// Only a move carries a point; the other traced events are a bare code. The right button, the
// wheel and keys give nothing.
TEST(UiInputTrace, OnlyPointerMovesCrossingsAndTheLeftButtonAreTraced) {
  EXPECT_EQ(traced_input(CursorMoved{{3, 4}}), (TracedInput{0, Point{3, 4}}));
  EXPECT_EQ(traced_input(CursorEntered{}), (TracedInput{1, std::nullopt}));
  EXPECT_EQ(traced_input(CursorLeft{}), (TracedInput{2, std::nullopt}));
  EXPECT_EQ(traced_input(ButtonPressed{kLeftButton}), (TracedInput{3, std::nullopt}));
  EXPECT_EQ(traced_input(ButtonReleased{kLeftButton}), (TracedInput{4, std::nullopt}));
  EXPECT_EQ(traced_input(ButtonPressed{kRightButton}), std::nullopt);
  EXPECT_EQ(traced_input(WheelScrolled{}), std::nullopt);
  EXPECT_EQ(traced_input(KeyPressed{}), std::nullopt);
}

TEST(UiInputTrace, SequenceNumbersStopAfterTheLimit) {
  UiInputTraceState state(UiInputTraceState::Clock::now(), [](std::string_view) {});
  for (std::uint16_t seq = 1; seq <= kUiInputTraceLimit; ++seq) EXPECT_EQ(state.admit(), seq);
  // Asked twice, to show that the count stays used up and does not wrap round to 1.
  EXPECT_EQ(state.admit(), std::nullopt);
  EXPECT_EQ(state.admit(), std::nullopt);
}

TEST(UiInputTrace, LinesCarryTheEventAndTheWindowsView) {
  TraceFrame frame{WindowId{7}, TracedInput{0, Point{12.5f, 3}}, Point{12.5f, 3}, {0, 0, 800, 600}, true};
  EXPECT_EQ(ui_input_trace_line(5, 1234, "after", frame),
            "seq=5 elapsed_us=1234 phase=after window=7 event=0(12.5,3) final_cursor=(12.5,3) "
            "bounds=(0,0,800,600) captured=true");
  // An event without a point prints its code without brackets, and a missing cursor prints as
  // "none".
  frame.event = TracedInput{3, std::nullopt};
  frame.final_cursor.reset();
  frame.captured = false;
  EXPECT_EQ(ui_input_trace_line(6, 0, "before", frame),
            "seq=6 elapsed_us=0 phase=before window=7 event=3 final_cursor=none bounds=(0,0,800,600) "
            "captured=false");
  std::vector<std::string> lines;
  const auto origin = UiInputTraceState::Clock::now();
  UiInputTraceState state(origin, [&](std::string_view line) { lines.emplace_back(line); });
  // The time is given as origin plus 2 ms, which must come out as 2000 microseconds without any
  // real waiting.
  state.write(1, "before", frame, origin + std::chrono::milliseconds(2));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("seq=1 elapsed_us=2000 phase=before window=7")) << lines[0];
}

// What follows the prefix must be a number to its very end: "7" is accepted, while an empty rest
// and "7x" are refused.
TEST(UiInputTrace, OnlySetupWindowRootsAreTraced) {
  EXPECT_EQ(traced_window_of("manager-setup-window-7"), WindowId{7});
  EXPECT_EQ(traced_window_of("manager-setup-window-"), std::nullopt);
  EXPECT_EQ(traced_window_of("manager-setup-window-7x"), std::nullopt);
  EXPECT_EQ(traced_window_of("terminal-pane-7"), std::nullopt);
}

}  // namespace
}  // namespace velbrin::app
