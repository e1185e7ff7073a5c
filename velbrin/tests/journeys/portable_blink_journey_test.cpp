// A blinking cursor on the portable renderer: each blink draws the cursor's cell and nothing
// else, its two pictures come back pixel for pixel, typed keys show at once with the cursor lit,
// and a window nobody sees does no blink work at all until it is seen again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pane_state/cursor_blink.h"
#include "support/drawn_areas.h"
#include "support/journey_names.h"
#include "support/window_states.h"
#include "testing/thread_times.h"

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

// Where two shots of one size differ; none when equal.
std::optional<Rect> differing_area(const Shot& a, const Shot& b) {
  if (a.width != b.width || a.height != b.height) return std::nullopt;
  return bounding_box(a.width, a.height,
                      [&](int x, int y) { return !std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y)); });
}

// Pixels of `area` in exactly `colour`.
int pixels_of(const Shot& shot, const Rect& area, const Rgb& colour) {
  return count_near(shot, area, static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                    static_cast<unsigned char>(colour.b), 0);
}

// A program that shows a blinking cursor after a prompt and then prints nothing, counting in
// `count` meanwhile: the journeys' clock.
std::string blinking_counter(const std::filesystem::path& script, const std::filesystem::path& count) {
  return velbrin::journeys::write_program(script,
                                          "#!/bin/sh\n"
                                          "printf '\\033[1 q\\033[2J\\033[Hready> '\n"
                                          "i=0\n"
                                          "while :; do\n"
                                          "  i=$((i+1))\n"
                                          "  echo $i > '" +
                                              count.string() +
                                              "'\n"
                                              "  sleep 0.05\n"
                                              "done\n")
      .string();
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

// The process's threads, by thread id: the main one (the GUI's) has the process's id.
long long gui_runs(const std::map<long, velbrin::testing_support::ThreadActivity>& threads, pid_t pid) {
  const auto found = threads.find(pid);
  return found == threads.end() ? 0 : found->second.runs;
}

// Over the next stretch of the program's counter (time for several blinks) the program neither
// drew into the window nor woke its GUI thread as often as the blinks would have; true once such a
// stretch came (the program may take a moment to learn that nobody sees the window).
bool does_no_blink_work(Journey& journey, DrawnAreas& drawn, const std::filesystem::path& count) {
  constexpr long kCounts = 50;  // 2.5 s at least, the counter's pause being 50 ms
  const pid_t pid = journey.program().pid();
  return eventually(
      [&] {
        drawn.take();
        const auto threads_before = velbrin::testing_support::thread_activities(pid);
        const auto start = std::chrono::steady_clock::now();
        const long from = number_in(count);
        if (!eventually([&] { return number_in(count) >= from + kCounts; }, kHangDeadline)) return false;
        const auto blinks =
            (std::chrono::steady_clock::now() - start) / velbrin::pane_state::kCursorBlinkInterval;
        const long long woken =
            gui_runs(velbrin::testing_support::thread_activities(pid), pid) - gui_runs(threads_before, pid);
        return drawn.take().empty() && woken < blinks;
      },
      kHangDeadline);
}

// The window's picture changes by itself: the cursor blinks.
bool blinks(Journey& journey) {
  if (!journey.idle()) return false;
  const Shot first = journey.shot();
  return eventually(
      [&] {
        const Shot now = journey.shot();
        return now.width == first.width && !same_pixels(now, first);
      },
      kHangDeadline);
}

struct Unseen {
  const char* how;
  std::function<void(Display*, Window)> hide;
  std::function<void(Display*, Window)> show;
};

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

  Window cover = 0;
  const std::vector<Unseen> ways = {
      {"minimised",
       [](Display* d, Window w) { velbrin::journeys::set_wm_state(d, w, velbrin::journeys::kIconicState); },
       [](Display* d, Window w) { velbrin::journeys::set_wm_state(d, w, velbrin::journeys::kNormalState); }},
      {"hidden", [](Display* d, Window w) { velbrin::journeys::set_hidden(d, w, true); },
       [](Display* d, Window w) { velbrin::journeys::set_hidden(d, w, false); }},
      {"covered", [&](Display* d, Window) { cover = velbrin::journeys::cover_screen(d); },
       [&](Display* d, Window) {
         XDestroyWindow(d, cover);
         XFlush(d);
       }},
  };
  for (const Unseen& way : ways) {
    SCOPED_TRACE(way.how);
    way.hide(journey.display(), *window);
    EXPECT_TRUE(does_no_blink_work(journey, drawn, count)) << journey.log();
    way.show(journey.display(), *window);
    EXPECT_TRUE(blinks(journey)) << "the cursor does not blink again once the window is seen";
  }
}

}  // namespace
