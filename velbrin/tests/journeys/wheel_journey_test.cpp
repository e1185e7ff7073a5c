// A user turns the mouse wheel over a pane: in a full-screen program that does not track the
// mouse (less, man, vim without mouse support) each notch sends the program an arrow key per line
// the history would have moved, and over a shell's output it moves the history three lines.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

constexpr unsigned kWheelUp = 4, kWheelDown = 5;

struct BashPane {
  Journey journey{JourneyOptions{.shell = "/bin/bash", .environment = {{"LC_ALL", "C.UTF-8"}}}};
  ::testing::AssertionResult open() {
    if (auto shown = journey.shown(); !shown) return shown;
    return journey.open_tab([&] { return journey.children_named("bash") > 0; });
  }
  // A point in the middle of the pane.
  std::pair<int, int> middle() {
    const std::optional<Rect> window = journey.geometry();
    return {window->width / 2, window->height / 2};
  }
};

TEST(WheelJourney, ANotchInAFullScreenProgramSendsAnArrowPerLine) {
  TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  BashPane pane;
  ASSERT_TRUE(pane.open()) << pane.journey.log();
  write_program(pane.journey.home() / "full-screen",
                "#!/bin/sh\nprintf '\\033[?1049h'\nstty raw -echo\nexec cat > '" + record.string() + "'\n");
  pane.journey.type("~/full-screen\n");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(record); }, kHangDeadline)) << pane.journey.log();
  pane.journey.settled_shot();
  const auto [x, y] = pane.middle();

  pane.journey.click(x, y, kWheelUp);
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "\x1b[A\x1b[A\x1b[A"; }, 60s))
      << escaped(file_bytes(record));
  pane.journey.click(x, y, kWheelDown);
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "\x1b[A\x1b[A\x1b[A\x1b[B\x1b[B\x1b[B"; }, 60s))
      << escaped(file_bytes(record));
}

TEST(WheelJourney, ANotchOverTheShellsOutputMovesTheHistoryThreeLines) {
  BashPane pane;
  ASSERT_TRUE(pane.open()) << pane.journey.log();
  // Three hundred lines, the 290th a block of its own colour, one row high.
  const Rgb marker{0, 0, 201};
  pane.journey.type(
      "clear; for i in $(seq 1 300); do if [ $i = 290 ]; then printf '\\033[48;2;0;0;201m  \\033[0m\\n'; "
      "else echo \"row $i\"; fi; done\n");
  std::optional<Rect> before;
  ASSERT_TRUE(
      eventually([&] { return (before = bounds_of(pane.journey.settled_shot(), marker)).has_value(); }, kHangDeadline))
      << pane.journey.log();
  const auto [x, y] = pane.middle();
  pane.journey.click(x, y, kWheelUp);
  std::optional<Rect> after;
  EXPECT_TRUE(eventually(
      [&] {
        after = bounds_of(pane.journey.settled_shot(), marker);
        return after && after->y == before->y + 3 * before->height;
      }, kHangDeadline))
      << "the marker row moved from " << before->y << " to " << (after ? after->y : -1) << ", rows are "
      << before->height << " high";
}

}  // namespace
