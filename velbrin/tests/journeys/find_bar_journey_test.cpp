// A user searches a long scrollback from the find bar: the match Enter goes to is shown below the
// bar, never under it, also when it sits at the right end of its line where the bar lies; keys
// typed while one of the bar's buttons has the keyboard stay out of the program, also when typed
// one at a time; a match found while output streams is shown. On a screen with no history to
// scroll, a match on the top row under the bar moves the bar down to the bottom, while one left of
// the bar leaves it where it is. Chinese text that the wrap carried on to the next row is found as
// it was printed.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/clipboard_owner.h"
#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// The pane below the find bar in the first window at the default size.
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

int current_match_pixels(const velbrin::test_support::Shot& shot, const Rect& area = kPaneBelowBar) {
  const Rgb current = velbrin::journeys::rgb_of(
      velbrin::theme::default_theme_colors().color(ThemeSlot::search_match_current));
  return count_near(shot, area, static_cast<unsigned char>(current.r), static_cast<unsigned char>(current.g),
                    static_cast<unsigned char>(current.b), 40);
}

// Ctrl+F over the tab of the journey's shell once that has started recording: the window as it
// was before, none when the bar did not open.
std::optional<Shot> with_find_bar_open(Journey& journey, const std::filesystem::path& record) {
  if (!journey.shown() || !journey.open_tab([&] { return std::filesystem::exists(record); }))
    return std::nullopt;
  const Shot before = journey.settled_shot();
  journey.chord({XK_Control_L, XK_f});
  if (!eventually([&] { return count_changed(before, journey.shot(), kFindField) > 100; }, kHangDeadline))
    return std::nullopt;
  return before;
}

TEST(FindBarJourney, TheMatchEnterGoesToShowsBelowTheBar) {
  velbrin::testing_support::TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = long_history_shell(scratch.path(), record)});
  ASSERT_TRUE(with_find_bar_open(journey, record)) << "the find bar did not open\n" << journey.log();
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

// A user who types slowly after Tab: each key is handled, and the window drawn again, before the
// next comes; the keyboard stays on the bar's buttons all the same.
TEST(FindBarJourney, KeysTypedOneAtATimeAfterTabStayOutOfTheProgram) {
  TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = long_history_shell(scratch.path(), record)});
  ASSERT_TRUE(with_find_bar_open(journey, record)) << "the find bar did not open\n" << journey.log();
  journey.type("needle");
  journey.settled_shot();
  journey.tap(XK_Tab);
  journey.settled_shot();
  for (const char* key : {"z", "q", "z"}) {
    journey.type(key);
    journey.settled_shot();
  }
  journey.tap(XK_Escape);
  journey.settled_shot();
  journey.type("k");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "k"; }, kHangDeadline))
      << "the program received \"" << escaped(file_bytes(record)) << "\"";
}

// Thirty lines, "needle", then, while it records what it reads, some 40,000 numbered lines
// streamed a few at a time: a search mostly comes while output the last draw missed waits.
std::string streaming_shell(const std::filesystem::path& folder, const std::filesystem::path& record) {
  return painting_shell(folder / "streaming-shell",
                        "i=0; while [ $i -lt 30 ]; do echo \"tick $i\"; i=$((i+1)); done\n"
                        "echo needle\n"
                        "( i=0; while [ $i -lt 40000 ]; do printf 'tick %d\\r\\n' $(seq $i $((i+9))); "
                        "i=$((i+10)); sleep 0.001; done ) &\n",
                        record);
}

// The whole pane, the rows beside the bar included.
constexpr Rect kWholePane{350, 76, 880, 490};

TEST(FindBarJourney, AMatchFoundWhileOutputStreamsIsShown) {
  TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = streaming_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown() && journey.open_tab([&] { return std::filesystem::exists(record); }))
      << journey.log();
  // The screen never settles while the lines stream.
  const Shot before = journey.shot();
  journey.chord({XK_Control_L, XK_f});
  ASSERT_TRUE(
      eventually([&] { return count_changed(before, journey.shot(), kFindField) > 100; }, kHangDeadline))
      << "the find bar did not open\n"
      << journey.log();
  journey.type("needle");
  EXPECT_TRUE(
      eventually([&] { return current_match_pixels(journey.shot(), kWholePane) > 300; }, kHangDeadline))
      << "the match is not in view";
  journey.shot("find-match-while-streaming");
}

// A cleared screen with "needle" at the left end of its top row and "pin" near the right end,
// where the bar lies; nothing in the history.
std::string top_row_shell(const std::filesystem::path& folder, const std::filesystem::path& record) {
  return painting_shell(folder / "top-row-shell",
                        "columns=$(stty size | cut -d' ' -f2)\n"
                        "printf '\\033[H\\033[2Jneedle\\033[1;%dHpin\\033[3;1H' $((columns - 8))\n",
                        record);
}

// The pane's top rows left of the bar, the part of them the bar lies over at the top, and the
// bar's field once moved to the bottom of the pane.
constexpr Rect kTopRowsLeft{350, 76, 300, 40};
constexpr Rect kTopRowsUnderBar{836, 82, 390, 30};
constexpr Rect kFindFieldAtBottom{842, 528, 210, 24};

// The top-row screen with "needle" searched from the find bar: its match, left of the bar, shown
// as current.
class FindBarOnTopRowJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::optional<Shot> opened = with_find_bar_open(journey, record);
    ASSERT_TRUE(opened) << "the find bar did not open\n" << journey.log();
    before = *opened;
    journey.type("needle");
    ASSERT_TRUE(
        eventually([&] { return current_match_pixels(journey.shot(), kTopRowsLeft) > 100; }, kHangDeadline))
        << "the match left of the bar is not shown as current";
  }

  TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey{JourneyOptions{.shell = top_row_shell(scratch.path(), record)}};
  Shot before;  // the window before the bar opened
};

TEST_F(FindBarOnTopRowJourney, TheBarMakesWayForATopRowMatchUnderItOnly) {
  const auto left = journey.settled_shot();
  journey.shot("find-match-left-of-bar");
  EXPECT_GT(count_changed(before, left, kFindField), 100)
      << "the bar left the top for a match it does not cover";
  EXPECT_EQ(count_changed(before, left, kFindFieldAtBottom), 0) << "a bar at the bottom too";

  for (int i = 0; i < 6; ++i) journey.tap(XK_BackSpace);
  journey.type("pin");
  EXPECT_TRUE(
      eventually([&] { return current_match_pixels(journey.shot(), kTopRowsUnderBar) > 200; }, kHangDeadline))
      << "the match under the bar's place is hidden";
  const auto under = journey.settled_shot();
  journey.shot("find-match-under-bar");
  EXPECT_GT(count_changed(before, under, kFindFieldAtBottom), 100) << "the bar is not at the bottom";
}

TEST(FindBarJourney, ChineseTextTheWrapCarriedOnToTheNextRowIsFound) {
  // Zeros in every column but the last, then Chinese characters: the first of them does not fit
  // beside the zeros and goes on to the next row, leaving the last column blank.
  velbrin::testing_support::TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  const std::string paint =
      "columns=$(stty size | cut -d' ' -f2)\n"
      "printf '%0*d\\344\\270\\255\\346\\226\\207\\345\\255\\227\\r\\n' $((columns - 1)) 0\n";
  Journey journey(JourneyOptions{.shell = painting_shell(scratch.path() / "chinese-shell", paint, record)});
  ASSERT_TRUE(with_find_bar_open(journey, record)) << "the find bar did not open\n" << journey.log();
  // The phrase reaches the find bar as a user's paste would bring it.
  velbrin::journeys::ClipboardOwner owner(journey.display_name(), "0\u4E2D\u6587");
  ASSERT_TRUE(owner.owns());
  journey.chord({XK_Control_L, XK_v});
  const Rect pane{350, 70, 880, 500};
  EXPECT_TRUE(eventually([&] { return current_match_pixels(journey.shot(), pane) > 100; }, kHangDeadline))
      << "the phrase across the wrap was not found\n"
      << journey.log();
  journey.shot("find-across-wide-wrap");
}

// A search, then a click in the pane and a key typed there: the key goes to the program and ends
// the search, and the bar and its highlights go at once, with no output to redraw the pane.
TEST_F(FindBarOnTopRowJourney, AKeyTypedAtThePaneEndsTheSearchOnScreen) {
  journey.settled_shot();
  journey.click(kPaneBelowBar.x + 400, kPaneBelowBar.y + 300);
  journey.settled_shot();
  journey.type("k");
  ASSERT_TRUE(eventually([&] { return file_bytes(record) == "k"; }, kHangDeadline))
      << "the program received \"" << escaped(file_bytes(record)) << "\"";
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot();
        return current_match_pixels(shot, kTopRowsLeft) == 0 && count_changed(before, shot, kFindField) == 0;
      },
      kHangDeadline))
      << "the find bar or its match still shows after the key ended the search";
  journey.shot("find-ended-by-a-key");
}

}  // namespace
