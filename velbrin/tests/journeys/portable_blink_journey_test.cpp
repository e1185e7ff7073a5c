// A blinking cursor on the portable renderer: each blink draws the cursor's cell and nothing
// else, its two pictures come back pixel for pixel, typed keys show at once with the cursor lit,
// and a window nobody sees does no blink work at all until it is seen again.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/blink_shots.h"
#include "support/drawn_areas.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::blinking_counter;
using velbrin::journeys::blinking_recorder;
using velbrin::journeys::blinks;
using velbrin::journeys::differing_area;
using velbrin::journeys::differing_rows;
using velbrin::journeys::DrawnAreas;
using velbrin::journeys::expect_no_blink_work_unseen;
using velbrin::journeys::pixels_of;
using velbrin::journeys::same_pixels;
using velbrin::journeys::took_whole_window;

TEST(PortableBlinkJourney, ABlinkDrawsOnlyTheCursorsRowAndBringsBackTheSamePictures) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  const auto started = scratch.path() / "started";
  const std::string program = blinking_recorder(scratch.path() / "blinking.sh", started, record);
  Journey journey(JourneyOptions{.shell = program, .environment = {{"VELBRIN_NATIVE_TERMINAL", "0"}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(started); })) << journey.log();
  ASSERT_TRUE(journey.idle()) << journey.log();

  // Two pictures of the window that differ only by the blink: the first shot, and the next one
  // that differs from it.
  Shot lit = journey.shot();
  Shot dark;
  ASSERT_TRUE(eventually(
      [&] {
        dark = journey.shot();
        return differing_rows(lit, dark).has_value();
      },
      kHangDeadline))
      << "the cursor does not blink";
  const std::pair<int, int> band = *differing_rows(lit, dark);
  EXPECT_LT(band.second - band.first, 60) << "a blink changed more than the cursor's row";
  const Rect cursor = *differing_area(lit, dark);
  EXPECT_LT(cursor.width, 40) << "a blink changed more than the cursor's cell";
  // The cursor's colour, which the lit picture shows where the dark one does not.
  const Rgb cursor_colour = pixel(lit, cursor.x + cursor.width / 2, cursor.y + cursor.height / 2);
  const int lit_cursor_pixels = pixels_of(lit, cursor, cursor_colour);
  ASSERT_GT(lit_cursor_pixels, 0);

  const std::optional<Window> window = journey.window();
  ASSERT_TRUE(window.has_value());
  DrawnAreas drawn(journey.display_name(), *window);
  ASSERT_TRUE(drawn.watching()) << "the X server reports no drawing";
  ASSERT_TRUE(took_whole_window(drawn, lit.width, lit.height));
  // Each phase comes back as it was, twice over.
  Shot now_dark;
  for (int phase = 0; phase < 4; ++phase) {
    const Shot& expected = phase % 2 == 0 ? lit : dark;
    Shot now;
    EXPECT_TRUE(eventually(
        [&] {
          now = journey.shot();
          return same_pixels(now, expected);
        },
        kHangDeadline))
        << "the " << (phase % 2 == 0 ? "lit" : "dark") << " picture did not come back the same, phase "
        << phase;
  }
  for (const Rect& rect : drawn.take()) {
    EXPECT_GE(rect.y + 1, band.first - 30) << "a blink drew at " << rect.y << ", above the cursor's row";
    EXPECT_LE(rect.y + rect.height - 1, band.second + 30)
        << "a blink drew down to " << rect.y + rect.height << ", below the cursor's row";
    EXPECT_GE(rect.x + 1, cursor.x - 30) << "a blink drew at x " << rect.x << ", left of the cursor's cell";
    EXPECT_LE(rect.x + rect.width - 1, cursor.x + cursor.width + 30)
        << "a blink drew up to x " << rect.x + rect.width << ", right of the cursor's cell";
  }

  // Typed in the dark phase, the echo shows the cursor lit at once, past the echoed text.
  ASSERT_TRUE(eventually(
      [&] {
        now_dark = journey.shot();
        return same_pixels(now_dark, dark);
      },
      kHangDeadline));
  journey.type("xyz");
  ASSERT_TRUE(eventually([&] { return file_bytes(record) == "xyz"; }, kHangDeadline));
  // The echo stands where the cursor was: its row shows neither blink picture any more.
  Shot echoed;
  EXPECT_TRUE(eventually(
      [&] {
        echoed = journey.shot();
        return !same_pixels(echoed, lit) && !same_pixels(echoed, dark) && differing_rows(lit, echoed) &&
               differing_rows(lit, echoed)->first >= band.first - 30 &&
               differing_rows(lit, echoed)->second <= band.second + 30;
      },
      kHangDeadline))
      << "the echo is not drawn on the cursor's row";
  const Rect past_echo{cursor.x + 1, cursor.y, lit.width - cursor.x - 1, cursor.height};
  EXPECT_GE(pixels_of(echoed, past_echo, cursor_colour), lit_cursor_pixels)
      << "the first picture of the echo shows no lit cursor after it";
}

TEST(PortableBlinkJourney, AWindowNobodySeesDoesNoBlinkWorkAndBlinksAgainOnceSeen) {
  TempFolder scratch;
  const auto count = scratch.path() / "count";
  Journey journey(JourneyOptions{.shell = blinking_counter(scratch.path() / "counting.sh", count),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", "0"}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return number_in(count) > 0; })) << journey.log();
  ASSERT_TRUE(blinks(journey)) << "the cursor does not blink";
  const std::optional<Window> window = journey.window();
  ASSERT_TRUE(window.has_value());
  DrawnAreas drawn(journey.display_name(), *window);
  ASSERT_TRUE(drawn.watching()) << "the X server reports no drawing";

  // The GUI thread wakes for each blink: it draws the picture.
  expect_no_blink_work_unseen(
      journey, *window, drawn, count,
      [pid = journey.program().pid()](long thread, const std::string&) { return thread == pid; });
}

}  // namespace
