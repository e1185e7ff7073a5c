// A user scrolls a settings page with the wheel: a field that scrolls into the page from below
// shows only as far as it is inside, its text included, and nothing of it is drawn below the
// settings. Tab and Shift+Tab scroll the page to whatever control they reach.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/journey.h"
#include "support/settings_search.h"
#include "testing/eventually.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::count_changed;
using velbrin::journeys::count_near;
using velbrin::journeys::Journey;
using velbrin::journeys::kHangDeadline;
using velbrin::journeys::kSettingsSearchField;
using velbrin::journeys::open_settings;
using velbrin::journeys::Rect;
using velbrin::journeys::Shot;
using velbrin::testing_support::eventually;

// Places in the first window with the settings open on their first page: a point on the page, and
// the strip of the window below the settings, across the page's width.
constexpr int kPageX = 760, kPageY = 300;
constexpr Rect kBelowThePage{345, 556, 835, 14};

TEST(SettingsScrollJourney, FieldsScrolledIntoThePageDrawNothingBelowIt) {
  Journey journey;
  ASSERT_TRUE(open_settings(journey)) << "the settings did not open\n" << journey.log();
  const Shot opened = journey.settled_shot();
  journey.shot("settings-tab-opened");
  journey.move_pointer(kPageX, kPageY);

  int worst = 0;
  int worst_step = 0;
  for (int step = 1; step <= 24; ++step) {
    journey.click(kPageX, kPageY, 5);
    const Shot now = journey.settled_shot();
    const int changed = count_changed(opened, now, kBelowThePage);
    if (changed > worst) {
      worst = changed;
      worst_step = step;
      journey.shot("settings-scroll-drawn-below");
    }
  }
  journey.shot("settings-scroll-end");
  EXPECT_LT(worst, 10) << worst << " pixels below the page changed at wheel step " << worst_step;
}

// The settings' card in the first window; the search field with its border; the strip along
// the page's top where its title shows in the accent colour until the page scrolls.
constexpr Rect kSettingsCard{48, 48, 1134, 503};
constexpr Rect kSearchBorder{60, 60, 270, 31};
constexpr Rect kPageTop{345, 65, 800, 30};
constexpr unsigned char kAccentRed = 0x00, kAccentGreen = 0x78, kAccentBlue = 0xD4;

// A focus colour that nothing else on the settings' pages wears (the theme's preview shows no
// magenta either): its pixels are the ring around a drawn control or a focused field's border.
constexpr const char* kRingedTheme =
    "[colors]\nborder_focus = \"#ff00ff\"\n[colors.ansi]\nmagenta = \"#808080\"\nbright_magenta = "
    "\"#808080\"\n";

// Pixels where the focus colour shows, whole or blended into the dark page at a border's edge.
int focus_pixels(const Shot& shot, const Rect& area) {
  int count = 0;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, shot.height); ++y) {
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, shot.width); ++x) {
      const unsigned char* p = shot.at(x, y);
      count += p[0] >= p[1] + 60 && p[2] >= p[1] + 60 && std::abs(p[0] - p[2]) <= 16 ? 1 : 0;
    }
  }
  return count;
}

// From the search field, Tab walks every control of the page and comes back to the field, and
// Shift+Tab walks them back: each control it reaches shows, the page scrolling down to those
// below its first screen and back up to those above.
TEST(SettingsScrollJourney, TabAndShiftTabScrollThePageToTheControlTheyReach) {
  velbrin::journeys::JourneyOptions options;
  options.config_files = {{"config.toml", "theme = \"ringed\"\n"}};
  options.before_start = [](const std::filesystem::path& home) {
    const auto themes = home / "config" / "velbrin" / "themes";
    std::filesystem::create_directories(themes);
    std::ofstream(themes / "ringed.toml") << kRingedTheme;
  };
  Journey journey(options);
  ASSERT_TRUE(open_settings(journey)) << "the settings did not open\n" << journey.log();
  // The user clicks into the search field, which makes the window the active one.
  journey.click(kSettingsSearchField.x + 20, kSettingsSearchField.y + kSettingsSearchField.height / 2);
  const auto in_search = [&] { return focus_pixels(journey.shot(), kSearchBorder) > 300; };
  ASSERT_TRUE(eventually(in_search, kHangDeadline)) << "the search field shows no focus";
  const Shot opened = journey.settled_shot();
  const auto title_pixels = [](const Shot& shot) {
    return count_near(shot, kPageTop, kAccentRed, kAccentGreen, kAccentBlue, 30);
  };
  ASSERT_GT(title_pixels(opened), 40) << "the page's title is not where it is looked for";
  ASSERT_EQ(focus_pixels(opened, kSettingsCard), focus_pixels(opened, kSearchBorder))
      << "the focus colour shows where no focus is";

  // One walk round, noting whether the page went down past its first screen and then came back
  // up to its title; a page has far fewer controls than kMostSteps.
  constexpr int kMostSteps = 120;
  const auto walk = [&](const char* key, const std::vector<KeySym>& chord, bool& went_down,
                        bool& came_up) -> ::testing::AssertionResult {
    for (int step = 1; step <= kMostSteps; ++step) {
      journey.chord(chord);
      journey.settled_shot();
      if (!eventually([&] { return focus_pixels(journey.shot(), kSettingsCard) > 100; }, 10s)) {
        journey.shot(std::string("settings-focus-lost-") + key);
        return ::testing::AssertionFailure() << "nothing shows the keyboard after " << key << " " << step;
      }
      const Shot now = journey.shot();
      const int title = title_pixels(now);
      went_down = went_down || title < title_pixels(opened) / 4;
      came_up = came_up || (went_down && title > title_pixels(opened) * 3 / 4);
      if (focus_pixels(now, kSearchBorder) > 300) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << key << " never came back to the search field";
  };
  bool went_down = false, came_up = false;
  ASSERT_TRUE(walk("Tab", {XK_Tab}, went_down, came_up));
  EXPECT_TRUE(went_down) << "Tab never went below the page's first screen";
  // Shift+Tab from the search field starts at the page's last control, then climbs to its first.
  went_down = came_up = false;
  ASSERT_TRUE(walk("Shift+Tab", {XK_Shift_L, XK_Tab}, went_down, came_up));
  EXPECT_TRUE(went_down && came_up) << "Shift+Tab did not scroll down to the last control and back up";
}

}  // namespace
