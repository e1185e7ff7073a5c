// A user opens two tabs in one folder: the tab strip numbers the second ("home 2"), and so do the
// title bar while it is focused and the command palette's list of sessions.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/journey_names.h"

namespace {

// The name after the program's name in the title bar, and the name lines of the palette's first
// two entries.
constexpr Rect kTitleName{80, 4, 400, 22};
constexpr Rect kPaletteNames[] = {{244, 155, 420, 16}, {244, 196, 420, 16}};

// The rightmost pixel of the line that differs from the line's ground (its left end) by more than
// a faint shade; -1 for none.
int text_right_edge(const Shot& shot, const Rect& line) {
  const Rgb ground = pixel(shot, line.x, line.y);
  int right = -1;
  for (int y = line.y; y < line.y + line.height; ++y) {
    for (int x = line.x; x < line.x + line.width; ++x) {
      const Rgb here = pixel(shot, x, y);
      if (std::abs(here.r - ground.r) + std::abs(here.g - ground.g) + std::abs(here.b - ground.b) > 90)
        right = std::max(right, x);
    }
  }
  return right;
}

TEST(TabNamesJourney, TheTitleBarAndThePaletteNameTheSecondTabOfAFolderAsItsTabDoes) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; }));
  // The title bar names the folder of the one tab; once the second has the focus it adds " 2", so
  // it ends further right (OCR misreads the lone small digit too often to compare words).
  int alone_end = -1;
  ASSERT_TRUE(eventually(
      [&] {
        alone_end = text_right_edge(journey.settled_shot(), kTitleName);
        return alone_end > kTitleName.x;
      },
      kHangDeadline))
      << "no name in the title bar";
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 2; }));
  int numbered_end = -1;
  std::string title;
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.settled_shot();
        numbered_end = text_right_edge(shot, kTitleName);
        title = read_text(shot, kTitleName);
        return numbered_end >= alone_end + 8 && says(title, "velbrin-test-");
      },
      kHangDeadline))
      << "the title bar ends at " << alone_end << " then " << numbered_end << " and reads: " << title;
  journey.shot("tab-names-title");

  // The palette lists both sessions; the second's name is the first's with " 2" after it, so it
  // ends further right (OCR reads the highlighted first entry too unevenly to compare words).
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  int first_end = -1, second_end = -1;
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.settled_shot();
        first_end = text_right_edge(shot, kPaletteNames[0]);
        second_end = text_right_edge(shot, kPaletteNames[1]);
        return first_end > kPaletteNames[0].x && second_end >= first_end + 8;
      },
      kHangDeadline))
      << "the palette's names end at " << first_end << " and " << second_end;
  journey.shot("tab-names-palette");
}

// The first tab's shell ends on its own while the third tab is in front: the third keeps its
// number, so the title bar reads exactly as before.
TEST(TabNamesJourney, ATabKeepsItsNumberWhenAnEarlierTabOfItsFolderCloses) {
  TempFolder scratch;
  const std::filesystem::path go = scratch.path() / "go";
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; }));
  journey.settled_shot();
  const std::filesystem::path waiting = scratch.path() / "waiting";
  journey.type("touch '" + waiting.string() + "'; while [ ! -e '" + go.string() +
               "' ]; do sleep 0.1; done; exit\n");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(waiting); }, kHangDeadline)) << journey.log();
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 2; }));
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 3; }));
  // The third tab's name, "<folder> 3", as the title bar shows it while the tab is in front.
  Shot third;
  ASSERT_TRUE(eventually(
      [&] {
        third = journey.settled_shot();
        return text_right_edge(third, kTitleName) > kTitleName.x;
      },
      kHangDeadline));
  journey.shot("tab-names-third");

  { std::ofstream{go}; }
  ASSERT_TRUE(eventually([&] { return journey.children_named("sh") == 2; }, kHangDeadline)) << journey.log();
  int changed = -1;
  EXPECT_TRUE(eventually(
      [&] {
        changed = count_changed(third, journey.settled_shot(), kTitleName);
        return changed == 0;
      },
      kHangDeadline))
      << changed << " pixels of the title bar changed: the tab was renumbered";
  journey.shot("tab-names-after-close");
}

}  // namespace
