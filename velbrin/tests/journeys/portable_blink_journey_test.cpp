// A blinking cursor on the portable renderer: each blink draws the cursor's row band and nothing
// else, its two pictures come back pixel for pixel, and typed keys show at once between blinks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/drawn_areas.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::DrawnAreas;

// The rows (top and bottom, inclusive) where two shots of one size differ; none when equal.
std::optional<std::pair<int, int>> differing_rows(const Shot& a, const Shot& b) {
  std::optional<std::pair<int, int>> rows;
  for (int y = 0; y < std::min(a.height, b.height); ++y) {
    if (!std::equal(a.at(0, y), a.at(0, y) + a.width * 3, b.at(0, y))) {
      if (!rows) rows = {y, y};
      rows->second = y;
    }
  }
  return rows;
}

bool same_pixels(const Shot& a, const Shot& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

TEST(PortableBlinkJourney, ABlinkDrawsOnlyTheCursorsRowAndBringsBackTheSamePictures) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  const auto started = scratch.path() / "started";
  const std::string program = velbrin::journeys::write_program(scratch.path() / "blinking.sh",
                                                               "#!/bin/sh\n"
                                                               "stty raw\n"
                                                               "printf '\\033[1 q\\033[2J\\033[Hready> '\n"
                                                               "touch '" +
                                                                   started.string() +
                                                                   "'\n"
                                                                   "exec cat > '" +
                                                                   record.string() + "'\n")
                                  .string();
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

  const std::optional<Window> window = journey.window();
  ASSERT_TRUE(window.has_value());
  DrawnAreas drawn(journey.display_name(), *window);
  ASSERT_TRUE(drawn.watching()) << "the X server reports no drawing";
  // The watch starts with the whole window as drawn.
  ASSERT_TRUE(eventually(
      [&] {
        const std::vector<Rect> rects = drawn.take();
        return std::any_of(rects.begin(), rects.end(), [&](const Rect& rect) {
          return rect.width == lit.width && rect.height == lit.height;
        });
      },
      kHangDeadline));
  // Each phase comes back as it was, twice over.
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
  }

  journey.type("xyz");
  ASSERT_TRUE(eventually([&] { return file_bytes(record) == "xyz"; }, kHangDeadline));
  // The echo stands where the cursor was: its row shows neither blink picture any more.
  EXPECT_TRUE(eventually(
      [&] {
        const Shot now = journey.shot();
        return !same_pixels(now, lit) && !same_pixels(now, dark) && differing_rows(lit, now) &&
               differing_rows(lit, now)->first >= band.first - 30 &&
               differing_rows(lit, now)->second <= band.second + 30;
      },
      kHangDeadline))
      << "the echo is not drawn on the cursor's row";
}

}  // namespace
