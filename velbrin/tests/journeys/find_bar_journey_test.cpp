// A user searches a long scrollback from the find bar: the match Enter goes to is shown below the
// bar, never under it, also when it sits at the right end of its line where the bar lies; keys
// typed while one of the bar's buttons has the keyboard stay out of the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// Places in the first window at the default size: the find bar's field, and the pane below the bar.
constexpr Rect kFindField{842, 94, 210, 24};
constexpr Rect kPaneBelowBar{350, 142, 880, 440};

// A hundred numbered lines, "needle" pushed to the right end of its line, a hundred more; then it
// records what it reads, raw and without echo.
std::string long_history_shell(const std::filesystem::path& folder, const std::filesystem::path& record) {
  return painting_shell(folder / "history-shell",
                        "columns=$(stty size | cut -d' ' -f2)\n"
                        "i=0; while [ $i -lt 100 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                        "printf \"%${columns}s\\n\" needle\n"
                        "i=0; while [ $i -lt 100 ]; do echo \"after $i\"; i=$((i+1)); done\n",
                        record);
}

int current_match_pixels(const velbrin::test_support::Shot& shot) {
  const Rgb current = velbrin::journeys::rgb_of(
      velbrin::theme::default_theme_colors().color(ThemeSlot::search_match_current));
  return count_near(shot, kPaneBelowBar, static_cast<unsigned char>(current.r),
                    static_cast<unsigned char>(current.g), static_cast<unsigned char>(current.b), 40);
}

TEST(FindBarJourney, TheMatchEnterGoesToShowsBelowTheBar) {
  velbrin::testing_support::TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = long_history_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));

  const auto before = journey.settled_shot();
  journey.chord({XK_Control_L, XK_f});
  ASSERT_TRUE(eventually([&] { return count_changed(before, journey.shot(), kFindField) > 100; }, kHangDeadline))
      << "the find bar did not open\n"
      << journey.log();
  journey.type("needle");
  journey.settled_shot();
  journey.tap(XK_Return);
  EXPECT_TRUE(eventually([&] { return current_match_pixels(journey.shot()) > 300; }, kHangDeadline))
      << "the current match is not shown below the find bar";
  journey.shot("find-match-below-bar");

  // Tab takes the keyboard on to the bar's buttons: what they do not take never reaches the
  // program, Escape still closes the bar, and the key after it is the program's first.
  journey.tap(XK_Tab);
  journey.type("zz");
  journey.tap(XK_Escape);
  journey.settled_shot();
  journey.type("k");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "k"; }, kHangDeadline))
      << "the program received \"" << escaped(file_bytes(record)) << "\"";
}

}  // namespace
