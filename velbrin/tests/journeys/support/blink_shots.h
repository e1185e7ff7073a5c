#pragma once

// What a blinking cursor's journeys compare: shots of the window that differ by the blink alone,
// programs that show such a cursor, and whether a window nobody sees still does blink work.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawn_areas.h"
#include "journey.h"
#include "pane_state/cursor_blink.h"
#include "testing/eventually.h"
#include "testing/thread_times.h"
#include "window_states.h"

namespace velbrin::journeys {

// The rows (top and bottom, inclusive) where two shots of one size differ; none when equal.
inline std::optional<std::pair<int, int>> differing_rows(const Shot& a, const Shot& b) {
  std::optional<std::pair<int, int>> rows;
  for (int y = 0; y < std::min(a.height, b.height); ++y) {
    if (!std::equal(a.at(0, y), a.at(0, y) + a.width * 3, b.at(0, y))) {
      if (!rows) rows = {y, y};
      rows->second = y;
    }
  }
  return rows;
}

inline bool same_pixels(const Shot& a, const Shot& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// Where two shots of one size differ; none when equal.
inline std::optional<Rect> differing_area(const Shot& a, const Shot& b) {
  if (a.width != b.width || a.height != b.height) return std::nullopt;
  return bounding_box(a.width, a.height,
                      [&](int x, int y) { return !std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y)); });
}

// Pixels of `area` in exactly `colour`.
inline int pixels_of(const Shot& shot, const Rect& area, const Rgb& colour) {
  return count_near(shot, area, static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                    static_cast<unsigned char>(colour.b), 0);
}

// A program that shows a cursor of `shape` (the number of the cursor style sequence) after a
// prompt and then prints nothing, counting in `count` meanwhile: the journeys' clock.
inline std::string cursor_counter(const std::filesystem::path& script, const std::filesystem::path& count,
                                  int shape) {
  return write_program(script,
                       "#!/bin/sh\n"
                       "printf '\\033[" +
                           std::to_string(shape) +
                           " q\\033[2J\\033[Hready> '\n"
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

// The same with a blinking block.
inline std::string blinking_counter(const std::filesystem::path& script, const std::filesystem::path& count) {
  return cursor_counter(script, count, 1);
}

// A program that shows a blinking cursor after a prompt, touches `started`, then (raw: the
// terminal echoes each key and hands it over at once) writes every key it reads to `record`.
inline std::string blinking_recorder(const std::filesystem::path& script,
                                     const std::filesystem::path& started,
                                     const std::filesystem::path& record) {
  return write_program(script,
                       "#!/bin/sh\n"
                       "stty raw\n"
                       "printf '\\033[1 q\\033[2J\\033[Hready> '\n"
                       "touch '" +
                           started.string() +
                           "'\n"
                           "exec cat > '" +
                           record.string() + "'\n")
      .string();
}

// A watch starts with its whole window (`width` by `height`) as drawn: true once that came.
inline bool took_whole_window(DrawnAreas& drawn, int width, int height) {
  return testing_support::eventually(
      [&] {
        const std::vector<Rect> rects = drawn.take();
        return std::any_of(rects.begin(), rects.end(),
                           [&](const Rect& rect) { return rect.width == width && rect.height == height; });
      },
      kHangDeadline);
}

// The window's picture changes by itself: the cursor blinks.
inline bool blinks(Journey& journey) {
  if (!journey.idle()) return false;
  const Shot first = journey.shot();
  return testing_support::eventually(
      [&] {
        const Shot now = journey.shot();
        return now.width == first.width && !same_pixels(now, first);
      },
      kHangDeadline);
}

// Threads picked by id and name.
using ThreadPick = std::function<bool(long thread, const std::string& name)>;

// How often the threads of `pid` that `counted` picks were put on a CPU so far.
inline long long runs_of(pid_t pid, const ThreadPick& counted) {
  long long runs = 0;
  for (const auto& [thread, activity] : testing_support::thread_activities(pid))
    if (counted(thread, activity.name)) runs += activity.runs;
  return runs;
}

// Over the next stretch of the program's counter (time for several blinks) the program neither
// drew into `drawn`'s window nor woke the threads `counted` picks as often as the blinks would
// have; true once such a stretch came (the program may take a moment to learn that nobody sees
// the window).
inline bool does_no_blink_work(Journey& journey, DrawnAreas& drawn, const std::filesystem::path& count,
                               const ThreadPick& counted) {
  constexpr long kCounts = 50;  // 2.5 s at least, the counter's pause being 50 ms
  const pid_t pid = journey.program().pid();
  return testing_support::eventually(
      [&] {
        drawn.take();
        const long long runs_before = runs_of(pid, counted);
        const auto start = std::chrono::steady_clock::now();
        const long from = number_in(count);
        if (!testing_support::eventually([&] { return number_in(count) >= from + kCounts; }, kHangDeadline))
          return false;
        const auto blinks = (std::chrono::steady_clock::now() - start) / pane_state::kCursorBlinkInterval;
        return drawn.take().empty() && runs_of(pid, counted) - runs_before < blinks;
      },
      kHangDeadline);
}

// For each way nobody sees `window` (minimised, hidden, covered by another window): no blink work
// while unseen (`drawn` and `counted` as does_no_blink_work takes them), and the cursor blinks
// again once the window is seen.
inline void expect_no_blink_work_unseen(Journey& journey, Window window, DrawnAreas& drawn,
                                        const std::filesystem::path& count, const ThreadPick& counted) {
  struct Unseen {
    const char* how;
    std::function<void(Display*, Window)> hide;
    std::function<void(Display*, Window)> show;
  };
  Window cover = 0;
  const std::vector<Unseen> ways = {
      {"minimised", [](Display* d, Window w) { set_wm_state(d, w, kIconicState); },
       [](Display* d, Window w) { set_wm_state(d, w, kNormalState); }},
      {"hidden", [](Display* d, Window w) { set_hidden(d, w, true); },
       [](Display* d, Window w) { set_hidden(d, w, false); }},
      {"covered", [&](Display* d, Window) { cover = cover_screen(d); },
       [&](Display* d, Window) {
         XDestroyWindow(d, cover);
         XFlush(d);
       }},
  };
  for (const Unseen& way : ways) {
    SCOPED_TRACE(way.how);
    way.hide(journey.display(), window);
    EXPECT_TRUE(does_no_blink_work(journey, drawn, count, counted)) << journey.log();
    way.show(journey.display(), window);
    EXPECT_TRUE(blinks(journey)) << "the cursor does not blink again once the window is seen";
  }
}

}  // namespace velbrin::journeys
