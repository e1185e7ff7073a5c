// A program that switches its cursor between steady and blinking while the native surface shows
// the pane: the cursor blinks as soon as it is asked to, with no key typed, and once steady again
// it stays lit and the window does no blink work.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/blink_shots.h"
#include "support/drawn_areas.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::differing_area;
using velbrin::journeys::does_no_blink_work;
using velbrin::journeys::DrawnAreas;
using velbrin::journeys::same_pixels;

// Shows a steady block after a prompt, then asks for a blinking one once `blink` exists and for a
// steady one again once `steady` exists, touching `<file>.done` after each; it counts in `count`
// meanwhile (the journey's clock) and prints nothing else.
std::string switching_cursor(const std::filesystem::path& script, const std::filesystem::path& count,
                             const std::filesystem::path& blink, const std::filesystem::path& steady) {
  const auto step = [](const std::filesystem::path& file, const char* shape) {
    return "  if [ -e '" + file.string() + "' ] && [ ! -e '" + file.string() +
           ".done' ]; then printf '\\033[" + shape + " q'; touch '" + file.string() + ".done'; fi\n";
  };
  return write_program(script,
                       "#!/bin/sh\n"
                       "printf '\\033[2 q\\033[2J\\033[Hready> '\n"
                       "i=0\n"
                       "while :; do\n"
                       "  i=$((i+1))\n"
                       "  echo $i > '" +
                           count.string() + "'\n" + step(blink, "1") + step(steady, "2") +
                           "  sleep 0.05\n"
                           "done\n")
      .string();
}

void touch(const std::filesystem::path& file) { std::ofstream{file}; }

// Over the next `counts` of the program's counter every shot of the window is `first`; false too
// when the counter stops before them.
bool unchanged_over(Journey& journey, const std::filesystem::path& count, const Shot& first, long counts) {
  const long from = number_in(count);
  bool same = true;
  const bool ended = eventually(
      [&] {
        same = same_pixels(journey.shot(), first);
        return !same || number_in(count) >= from + counts;
      },
      kHangDeadline);
  return ended && same;
}

TEST(BlinkSwitchJourney, ACursorSwitchedToBlinkingOnTheNativeSurfaceBlinksWithoutAKey) {
  TempFolder scratch;
  const auto count = scratch.path() / "count";
  const auto blink = scratch.path() / "blink";
  const auto steady = scratch.path() / "steady";
  // Unset, the switch leaves the native surface on: the default is what is tested.
  Journey journey(
      JourneyOptions{.shell = switching_cursor(scratch.path() / "switching.sh", count, blink, steady),
                     .environment = {{"VELBRIN_NATIVE_TERMINAL", ""}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return number_in(count) > 0; })) << journey.log();
  ASSERT_TRUE(journey.on_native_surface());
  ASSERT_TRUE(journey.idle()) << journey.log();
  // 2.5 s at least, the counter's pause being 50 ms: several blinks' time.
  constexpr long kCounts = 50;
  const Shot steady_shot = journey.shot("blink-switch-steady");
  EXPECT_TRUE(unchanged_over(journey, count, steady_shot, kCounts)) << "the steady cursor blinks";

  touch(blink);
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(blink.string() + ".done"); }, kHangDeadline));
  Shot dark;
  ASSERT_TRUE(eventually(
      [&] {
        dark = journey.shot();
        return dark.width == steady_shot.width && !same_pixels(dark, steady_shot);
      },
      kHangDeadline))
      << "the cursor switched to blinking does not blink\n"
      << journey.log();
  journey.shot("blink-switch-dark");
  const Rect cursor = *differing_area(steady_shot, dark);
  EXPECT_LT(cursor.width, 40) << "the blink changed more than the cursor's cell";
  EXPECT_LT(cursor.height, 60) << "the blink changed more than the cursor's cell";
  EXPECT_TRUE(eventually([&] { return same_pixels(journey.shot(), steady_shot); }, kHangDeadline))
      << "the cursor is not lit again";

  touch(steady);
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(steady.string() + ".done"); }, kHangDeadline));
  ASSERT_TRUE(eventually([&] { return same_pixels(journey.shot(), steady_shot); }, kHangDeadline))
      << "the cursor made steady again is not lit";
  EXPECT_TRUE(unchanged_over(journey, count, steady_shot, kCounts)) << "the cursor made steady still blinks";
  // No blink's timer is left: the GUI thread does not wake for one.
  DrawnAreas drawn(journey.display_name(), journey.mapped_child_windows().front());
  ASSERT_TRUE(drawn.watching()) << "the X server reports no drawing";
  const pid_t pid = journey.program().pid();
  EXPECT_TRUE(does_no_blink_work(journey, drawn, count, [pid](long thread, const std::string&) {
    return thread == pid;
  })) << "the GUI thread still wakes for a blink";
}

}  // namespace
