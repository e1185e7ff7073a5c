// A user scrolls back over a line of wide characters, accented letters and emoji sequences that
// went into the history: it looks exactly as it did on screen, pixel for pixel.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

constexpr unsigned kWheelUp = 4;
// A block of its own colour over the first two cells of the row above the text.
const Rgb kMarker{0, 0, 205};
// Less than 60 columns, so that the pane's right edge stays out of the comparison.
const std::string kText =
    "\u7EC8\u7AEF\u6A21\u62DF\u5668 \uD55C\uAD6D\uC5B4 cafe\u0301 Tie\u0302\u0301ng "
    "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1E9\U0001F1EA \U0001F44D\U0001F3FD \u2764\uFE0F "
    "a\u0308o\u0308u\u0308";
constexpr int kComparedColumns = 50;

// The text row below the marker, as many cells wide as is compared.
Rect text_row(const Rect& marker) {
  return {marker.x, marker.y + marker.height, marker.width / 2 * kComparedColumns, marker.height};
}

bool same_area(const Shot& a, const Rect& in_a, const Shot& b, const Rect& in_b) {
  for (int y = 0; y < in_a.height; ++y) {
    for (int x = 0; x < in_a.width; ++x) {
      if (!(pixel(a, in_a.x + x, in_a.y + y) == pixel(b, in_b.x + x, in_b.y + y))) return false;
    }
  }
  return true;
}

TEST(HistoryTextJourney, WideAndJoinedTextScrolledBackLooksAsItDidOnScreen) {
  TempFolder scratch;
  write_program(scratch.path() / "text",
                "#!/bin/sh\nprintf '\\033[48;2;0;0;205m  \\033[0m\\n" + kText + "\\n'\n");
  Journey journey{JourneyOptions{.shell = "/bin/bash", .environment = {{"LC_ALL", "C.UTF-8"}}}};
  ASSERT_TRUE(journey.shown()) << journey.log();
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("bash") > 0; })) << journey.log();
  journey.type("clear; " + (scratch.path() / "text").string() + "\n");
  std::optional<Rect> on_screen;
  Shot live;
  ASSERT_TRUE(eventually(
      [&] {
        live = journey.settled_shot();
        return (on_screen = bounds_of(live, kMarker)).has_value();
      },
      kHangDeadline))
      << journey.log();
  journey.shot("history-text-on-screen");

  // Enough lines to push both rows into the history, then back up a notch at a time until the
  // marker shows again.
  journey.type("seq 1 80\n");
  ASSERT_TRUE(eventually([&] { return !bounds_of(journey.settled_shot(), kMarker); }, kHangDeadline))
      << journey.log();
  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  std::optional<Rect> scrolled_back;
  Shot back;
  for (int notch = 0; notch < 40 && !scrolled_back; ++notch) {
    journey.click(window->width / 2, window->height / 2, kWheelUp);
    back = journey.settled_shot();
    scrolled_back = bounds_of(back, kMarker);
  }
  ASSERT_TRUE(scrolled_back) << "the marker row never came back into view";
  journey.shot("history-text-scrolled-back");
  ASSERT_EQ(scrolled_back->height, on_screen->height);
  EXPECT_TRUE(same_area(live, text_row(*on_screen), back, text_row(*scrolled_back)))
      << "the text row from the history differs from the row shown on screen";
}

}  // namespace
