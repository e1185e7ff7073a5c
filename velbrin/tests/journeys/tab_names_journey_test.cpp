// A user opens two tabs in one folder: the tab strip numbers the second ("home 2"), and so do the
// title bar while it is focused and the command palette's list of sessions.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/journey.h"
#include "support/screen_text.h"
#include "testing/eventually.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::Journey;
using velbrin::journeys::read_text;
using velbrin::journeys::Rect;
using velbrin::testing_support::eventually;

// The name after the program's name in the title bar, and the palette's first two entries (each
// read alone: the first is highlighted).
constexpr Rect kTitleName{80, 4, 400, 22};
constexpr Rect kPaletteEntries[] = {{240, 155, 500, 36}, {240, 196, 500, 36}};

// The home folder's name ("velbrin-test-" and six random characters, which OCR may misread) as
// often as it stands in the text, and how often with the number 2 after it.
struct Mentions {
  int all = 0;
  int numbered = 0;
};
Mentions mentions(const std::string& text) {
  const auto count = [&](const std::regex& pattern) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
  };
  return {count(std::regex(R"(velbrin-test-\S+)")), count(std::regex(R"(velbrin-test-\S+ 2\b)"))};
}

TEST(TabNamesJourney, TheTitleBarAndThePaletteNameTheSecondTabOfAFolderAsItsTabDoes) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; }));
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 2; }));

  // The second tab has the focus.
  std::string title;
  EXPECT_TRUE(eventually(
      [&] {
        title = read_text(journey.settled_shot(), kTitleName);
        return mentions(title).numbered == 1;
      },
      20s))
      << "the title bar read: " << title;

  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  std::string listed;
  EXPECT_TRUE(eventually(
      [&] {
        const velbrin::test_support::Shot shot = journey.settled_shot();
        listed = read_text(shot, kPaletteEntries[0]) + "\n" + read_text(shot, kPaletteEntries[1]);
        const Mentions found = mentions(listed);
        return found.all == 2 && found.numbered == 1;
      },
      20s))
      << "the palette read: " << listed;
  journey.shot("tab-names-palette");
}

}  // namespace
