// A blinking cursor on the native surface: each blink sends the cursor's cell and nothing else,
// its two pictures come back pixel for pixel without the renderer drawing them again, typed keys
// move the cursor and it blinks at its new place (never showing a picture from before the keys),
// and a window nobody sees does no blink work at all until it is seen again.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
using velbrin::journeys::DrawnAreas;
using velbrin::journeys::expect_no_blink_work_unseen;
using velbrin::journeys::pixels_of;
using velbrin::journeys::runs_of;
using velbrin::journeys::same_pixels;
using velbrin::journeys::took_whole_window;

// Unset, the switch leaves the native surface on: the default is what is tested.
JourneyOptions native(std::string shell) {
  return JourneyOptions{.shell = std::move(shell), .environment = {{"VELBRIN_NATIVE_TERMINAL", ""}}};
}

// The software renderer's threads: each draw wakes them.
bool renderer_thread(long, const std::string& name) { return name.starts_with("llvmpipe"); }

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The two pictures the window shows by turns from `first` on: `first` and the next one that
// differs from it, each shot checked by `allowed` meanwhile; none when the picture never changed.
std::optional<Shot> other_phase(Journey& journey, const Shot& first,
                                const std::function<void(const Shot&)>& allowed) {
  Shot now;
  if (!eventually(
          [&] {
            now = journey.shot();
            allowed(now);
            return now.width == first.width && !same_pixels(now, first);
          },
          kHangDeadline))
    return std::nullopt;
  return now;
}

TEST(NativeBlinkJourney, ABlinkBringsBackTheSamePicturesWithoutDrawingAndFollowsTheTypedCursor) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  const auto started = scratch.path() / "started";
  Journey journey(native(blinking_recorder(scratch.path() / "blinking.sh", started, record)));
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(started); })) << journey.log();
  ASSERT_TRUE(journey.on_native_surface());
  const Rect pane = journey.mapped_children().front();
  ASSERT_TRUE(journey.idle()) << journey.log();

  const Shot lit = journey.shot("native-blink-lit");
  const std::optional<Shot> dark = other_phase(journey, lit, [](const Shot&) {});
  ASSERT_TRUE(dark) << "the cursor does not blink";
  journey.shot("native-blink-dark");
  const Rect cursor = *differing_area(lit, *dark);
  EXPECT_LT(cursor.width, 40) << "a blink changed more than the cursor's cell";
  EXPECT_LT(cursor.height, 60) << "a blink changed more than the cursor's cell";
  EXPECT_TRUE(inside(cursor, pane)) << "the cursor blinks outside the native surface";
  // The phase with the cursor's colour in its cell is the lit one.
  const Rgb lit_colour = pixel(lit, cursor.x + cursor.width / 2, cursor.y + cursor.height / 2);
  const Rgb dark_colour = pixel(*dark, cursor.x + cursor.width / 2, cursor.y + cursor.height / 2);
  const bool first_lit = pixels_of(lit, cursor, lit_colour) > pixels_of(*dark, cursor, lit_colour);
  const Rgb cursor_colour = first_lit ? lit_colour : dark_colour;

  DrawnAreas drawn(journey.display_name(), journey.mapped_child_windows().front());
  ASSERT_TRUE(drawn.watching()) << "the X server reports no drawing";
  ASSERT_TRUE(took_whole_window(drawn, pane.width, pane.height));
  const pid_t pid = journey.program().pid();
  const long long renderer_before = runs_of(pid, renderer_thread);
  // Each phase comes back as it was, twice over, and the renderer draws neither again.
  for (int phase = 0; phase < 4; ++phase) {
    const Shot& expected = phase % 2 == 0 ? lit : *dark;
    EXPECT_TRUE(eventually([&] { return same_pixels(journey.shot(), expected); }, kHangDeadline))
        << "phase " << phase << " did not come back the same";
  }
  EXPECT_EQ(runs_of(pid, renderer_thread) - renderer_before, 0) << "the renderer drew a blink again";
  const std::vector<Rect> sent = drawn.take();
  EXPECT_FALSE(sent.empty()) << "the blinks sent nothing";
  // The child window's own pixels: the cursor's cell there, with a cell's margin.
  const Rect cell{cursor.x - pane.x - cursor.width, cursor.y - pane.y - cursor.height, cursor.width * 3,
                  cursor.height * 3};
  for (const Rect& rect : sent)
    EXPECT_TRUE(inside(rect, cell)) << "a blink sent " << rect.width << "x" << rect.height << " at " << rect.x
                                    << "," << rect.y;

  // Typed in the dark phase: the echo moves the cursor on, and it blinks there.
  const Shot& before_keys_dark = first_lit ? *dark : lit;
  ASSERT_TRUE(eventually([&] { return same_pixels(journey.shot(), before_keys_dark); }, kHangDeadline));
  journey.type("xyz");
  ASSERT_TRUE(eventually([&] { return file_bytes(record) == "xyz"; }, kHangDeadline));
  // Until the echo has been read a blink may still bring back a kept picture; once the echo
  // shows, no picture from before the keys shows again.
  const auto not_stale = [&](const Shot& shot) {
    EXPECT_FALSE(same_pixels(shot, lit) || same_pixels(shot, *dark))
        << "a picture from before the keys shows";
  };
  // The three letters may be drawn in frames of their own: two pictures that differ while the
  // echo goes on are not yet the blink's, which changes only the cell past the last letter.
  Shot echoed;
  std::optional<Shot> echoed_other;
  Rect moved;
  ASSERT_TRUE(eventually(
      [&] {
        echoed = journey.shot();
        if (same_pixels(echoed, lit) || same_pixels(echoed, *dark)) return false;
        echoed_other = other_phase(journey, echoed, not_stale);
        if (!echoed_other) return false;
        moved = *differing_area(echoed, *echoed_other);
        return moved.x > cursor.x + 2 * cursor.width;
      },
      kHangDeadline))
      << "the cursor does not blink past the typed letters";
  journey.shot("native-blink-typed");
  EXPECT_LT(moved.width, 40) << "a blink after the keys changed more than the cursor's cell";
  EXPECT_EQ(moved.y, cursor.y) << "the cursor left its row";
  const Shot& typed_lit =
      pixels_of(echoed, moved, cursor_colour) > pixels_of(*echoed_other, moved, cursor_colour)
          ? echoed
          : *echoed_other;
  EXPECT_GT(pixels_of(typed_lit, moved, cursor_colour), 0) << "the moved cursor is never lit";
  // And its two pictures go on coming back, never one from before.
  for (int phase = 0; phase < 2; ++phase) {
    const Shot& expected = phase % 2 == 0 ? echoed : *echoed_other;
    EXPECT_TRUE(eventually(
        [&] {
          const Shot now = journey.shot();
          not_stale(now);
          return same_pixels(now, expected);
        },
        kHangDeadline))
        << "phase " << phase << " after the keys did not come back the same";
  }
}

TEST(NativeBlinkJourney, AWindowNobodySeesDoesNoBlinkWorkAndBlinksAgainOnceSeen) {
  TempFolder scratch;
  const auto count = scratch.path() / "count";
  Journey journey(native(blinking_counter(scratch.path() / "counting.sh", count)));
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return number_in(count) > 0; })) << journey.log();
  ASSERT_TRUE(journey.on_native_surface());
  ASSERT_TRUE(blinks(journey)) << "the cursor does not blink";
  const std::optional<Window> window = journey.window();
  ASSERT_TRUE(window.has_value());
  DrawnAreas drawn(journey.display_name(), journey.mapped_child_windows().front());
  ASSERT_TRUE(drawn.watching()) << "the X server reports no drawing";
  // A blink wakes the GUI thread, the surface's threads and the X connections' readers: none of
  // the program's threads wakes that often.
  expect_no_blink_work_unseen(journey, *window, drawn, count, [](long, const std::string&) { return true; });
}

}  // namespace
