// On a German keyboard a user searches the pane for "l@": Alt with a letter typed on the way is a
// chord and inserts nothing into the find field, while AltGr+Q still types its "@".

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// X keycodes of the standard board: the left Alt, the right Alt (AltGr on a German layout), and
// the letter keys Q and the first of the bottom row (Y on a German layout).
constexpr KeyCode kLeftAlt = 64, kAltGr = 108, kKeyQ = 24, kBottomRowFirst = 52;

// The pane's first row, where "mail@home" is printed, well left of the bar and of the cursor below.
constexpr Rect kFirstRow{354, 76, 300, 22};

int current_match_pixels(const velbrin::test_support::Shot& shot) {
  const Rgb current = velbrin::journeys::rgb_of(
      velbrin::theme::default_theme_colors().color(ThemeSlot::search_match_current));
  return count_near(shot, kFirstRow, static_cast<unsigned char>(current.r),
                    static_cast<unsigned char>(current.g), static_cast<unsigned char>(current.b), 40);
}

void hold_and_tap(Journey& journey, KeyCode held, KeyCode tapped) {
  journey.keycode(held, true);
  journey.tap_keycode(tapped);
  journey.keycode(held, false);
}

TEST(AltChordsJourney, AltWithALetterTypesNothingInTheFindFieldAndAltGrStillTypes) {
  TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey(JourneyOptions{
      .shell = painting_shell(scratch.path() / "mail-shell", "printf 'mail@home\\r\\n'\n", record)});
  ASSERT_TRUE(journey.shown() && journey.open_tab([&] { return std::filesystem::exists(record); }))
      << journey.log();
  const std::string layout = "setxkbmap -display " + journey.display_name() + " de";
  ASSERT_EQ(std::system(layout.c_str()), 0) << layout;

  const Shot before = journey.settled_shot();
  journey.chord({XK_Control_L, XK_f});
  ASSERT_TRUE(
      eventually([&] { return count_changed(before, journey.shot(), kFindField) > 100; }, kHangDeadline))
      << "the find bar did not open\n"
      << journey.log();
  journey.settled_shot();
  journey.type("l");
  // One cell found: "l" alone.
  const int one_cell = current_match_pixels(journey.settled_shot());
  ASSERT_GT(one_cell, 100) << "\"l\" was not found\n" << journey.log();
  hold_and_tap(journey, kLeftAlt, kBottomRowFirst);
  EXPECT_GT(current_match_pixels(journey.settled_shot()), one_cell / 2)
      << "Alt+Y typed into the field: \"l\" is no longer found\n"
      << journey.log();
  hold_and_tap(journey, kAltGr, kKeyQ);
  // Judged once every key is handled: two cells found, "l@".
  EXPECT_GT(current_match_pixels(journey.settled_shot()), one_cell * 3 / 2)
      << "\"l@\" was not found: AltGr typed nothing, or the field holds something else\n"
      << journey.log();
  journey.shot("find-after-alt-and-altgr");
  EXPECT_EQ(file_bytes(record), "") << "the program received what the field was given";
}

}  // namespace
