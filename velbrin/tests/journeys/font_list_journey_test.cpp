// A user picks the terminal font in the settings: the family lists open as readable menus in the
// theme's colours, typing narrows them, the arrow keys preview a family and closing the list
// without a choice brings the saved family's preview back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

Rgb theme_colour(ThemeSlot slot) {
  return velbrin::journeys::rgb_of(velbrin::theme::default_theme_colors().color(slot));
}

// Places in the first window with the settings open and searched for "font".
constexpr Rect kSearchField{68, 66, 250, 20};
constexpr int kFamilyArrowX = 1146, kFamilyArrowY = 149;
constexpr int kFamilyFieldX = 900;
constexpr int kFallbackArrowX = 779, kFallbackArrowY = 373;
// Where an open list can lie: from its field down, across the settings' right column.
constexpr Rect kBelowFamily{440, 144, 760, 300};
constexpr Rect kBelowFallback{440, 366, 760, 300};
// The rows under the family list's preview, which move up when the preview needs no
// "(not installed)" line.
constexpr Rect kRowsBelowPreview{350, 259, 800, 120};

// A key as the keyboard sends it: to the open list, which holds the keyboard, without moving
// the input focus as the harness's own key presses do (that would close the list).
void press_key(Journey& journey, KeySym key) {
  Display* display = journey.display();
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
  XFlush(display);
}

int count_of(const Shot& shot, const Rect& area, const Rgb& colour) {
  return count_near(shot, area, static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                    static_cast<unsigned char>(colour.b), 3);
}

// The open menu, found by its frame: the first row of `area` holding a long line of
// border-coloured pixels that were not there in `closed`, down to the next such line of the same
// extent. The menu's background is the settings card's own, so only the frame tells where it is.
std::optional<Rect> open_menu(const Shot& closed, const Shot& shot, const Rect& area) {
  const Rgb border = theme_colour(ThemeSlot::border);
  struct Line {
    int y, first, last;
  };
  std::optional<Line> top;
  for (int y = area.y; y < std::min(area.y + area.height, shot.height); ++y) {
    // A lone pixel of the border colour (a glyph's, beside the list) is no part of an edge.
    const int right = std::min(area.x + area.width, shot.width);
    const auto edge = [&](int x) {
      return x >= area.x && x < right && pixel(shot, x, y) == border && pixel(closed, x, y) != border;
    };
    int first = -1, last = -1, count = 0;
    for (int x = area.x; x < right; ++x) {
      if (!edge(x) || (!edge(x - 1) && !edge(x + 1))) continue;
      if (first < 0) first = x;
      last = x;
      ++count;
    }
    if (count < 100) continue;
    if (!top) {
      top = Line{y, first, last};
    } else if (y - top->y >= 10 && std::abs(first - top->first) <= 2 && std::abs(last - top->last) <= 2) {
      return Rect{top->first, top->y, top->last - top->first + 1, y - top->y + 1};
    }
  }
  return std::nullopt;
}

// Pixels of the option under the pointer or the keys: the muted accent, a translucent blue,
// tints the grey menu.
int highlighted_pixels(const Shot& shot, const Rect& menu) {
  int count = 0;
  for (int y = menu.y; y < menu.y + menu.height; ++y)
    for (int x = menu.x; x < menu.x + menu.width; ++x) {
      const Rgb p = pixel(shot, x, y);
      if (p.b > p.r + 30 && p.g > p.r + 15) ++count;
    }
  return count;
}

class FontListJourney : public ::testing::Test {
 protected:
  // Opens the settings on the font rows and returns them settled.
  Shot open_font_settings() {
    EXPECT_TRUE(journey.shown());
    const Shot before = journey.shot();
    journey.chord({XK_Control_L, XK_comma});
    EXPECT_TRUE(
        eventually([&] { return count_changed(before, journey.shot(), kSearchField) > 100; }, kHangDeadline))
        << "the settings did not open\n"
        << journey.log();
    // Typing searches once the search field has the focus, which a click makes sure of.
    const Shot opened = journey.settled_shot();
    journey.click(kSearchField.x + kSearchField.width / 2, kSearchField.y + kSearchField.height / 2);
    journey.type("font");
    EXPECT_TRUE(eventually([&] { return count_changed(opened, journey.shot(), kRowsBelowPreview) > 500; },
                           kHangDeadline))
        << "searching for \"font\" did not bring the font rows up";
    // The lists replace "Loading fonts…" once the families are read, and reading them rebuilds
    // the lists (closing an open one), so nothing is clicked before the family list's arrow shows.
    const Rect arrow{kFamilyArrowX - 12, kFamilyArrowY - 12, 24, 24};
    EXPECT_TRUE(
        eventually([&] { return count_near(journey.shot(), arrow, 180, 180, 180, 20) > 30; }, kHangDeadline))
        << "the family list's arrow never replaced \"Loading fonts…\"";
    return journey.settled_shot();
  }

  // The screen in the window's coordinates: an open list is a window of its own, which a shot of
  // the main window does not show.
  Shot screen() {
    const Shot whole = journey.shot_of(DefaultRootWindow(journey.display()));
    const std::optional<Rect> at = journey.geometry();
    if (!at) return whole;
    // From the window's corner to the screen's: a list may reach below the window.
    Shot window{whole.width - at->x, whole.height - at->y, {}};
    for (int y = 0; y < window.height; ++y)
      window.rgb.insert(window.rgb.end(), whole.at(at->x, at->y + y),
                        whole.at(at->x + window.width, at->y + y));
    return window;
  }

  // Clicks the list's arrow and waits until its menu shows below it. A list that opens closes
  // again on a button release the toolkit reads more than a double-click time after the press,
  // which a loaded machine can cause, so a list that does not show is clicked again.
  std::optional<Rect> open_list(int x, int y, const Rect& below, std::string_view name) {
    closed = screen();
    std::optional<Rect> menu;
    for (int attempt = 0; attempt < 4 && !menu; ++attempt) {
      journey.click(x, y);
      journey.settled_shot();
      menu = open_menu(closed, screen(), below);
    }
    journey.shot_of(DefaultRootWindow(journey.display()), name);
    return menu;
  }

  bool list_closed(const Rect& below) {
    return eventually([&] { return !open_menu(closed, screen(), below); }, kHangDeadline);
  }

  Journey journey;
  Shot closed;  // the window before the last list opened
};

TEST_F(FontListJourney, TheFamilyFieldNamesTheFamilyTheTerminalDrawsWith) {
  // The default family is not installed here: the field names the bundled one drawn in its place,
  // and the setting is not rewritten.
  open_font_settings();
  const Rect field{kFamilyFieldX - 300, kFamilyArrowY - 16, kFamilyArrowX - kFamilyFieldX + 320, 32};
  std::string text;
  EXPECT_TRUE(eventually(
      [&] {
        text = read_text(journey.settled_shot(), field);
        return says(text, "Brains");
      },
      kHangDeadline))
      << text;
  EXPECT_EQ(file_bytes(journey.config_folder() / "config.toml").find("JetBrains"), std::string::npos);
}

TEST_F(FontListJourney, TheFamilyMenuIsDrawnInTheThemesMenuColours) {
  open_font_settings();
  const std::optional<Rect> menu = open_list(kFamilyArrowX, kFamilyArrowY, kBelowFamily, "font-list-open");
  ASSERT_TRUE(menu) << "no menu framed in the border colour opened below the family field";
  const Shot shot = screen();
  const int area = menu->width * menu->height;
  EXPECT_GT(menu->height, 40) << "the menu is a bar, not a list of families";
  EXPECT_GT(count_of(shot, *menu, theme_colour(ThemeSlot::bg_elevated)), area / 2)
      << "the menu is not on the elevated background";
  EXPECT_LT(count_near(shot, *menu, 0, 0, 0, 4), area / 50) << "the menu is drawn black";
  EXPECT_GT(count_of(shot, *menu, theme_colour(ThemeSlot::text_primary)), 30)
      << "no option text in the primary colour";

  // The option the arrow keys reach lies on the muted accent.
  press_key(journey, XK_Down);
  EXPECT_TRUE(
      eventually([&] { return highlighted_pixels(screen(), *menu) > menu->width * 8; }, kHangDeadline))
      << "the option under the keys is not on the muted accent";
  journey.shot("font-list-highlighted");
  press_key(journey, XK_Escape);
}

TEST_F(FontListJourney, ArrowKeysPreviewAFamilyAndClosingTheListBringsTheSavedOneBack) {
  // The default family is not installed: its preview carries "(not installed)", an installed
  // family's does not, and the rows below move with it.
  const Shot saved = open_font_settings();
  const std::optional<Rect> menu = open_list(kFamilyArrowX, kFamilyArrowY, kBelowFamily, "font-preview-open");
  ASSERT_TRUE(menu);
  const Rect below{kRowsBelowPreview.x, menu->y + menu->height + 8, kRowsBelowPreview.width, 100};
  bool previewed = false;
  for (int step = 0; step < 8 && !previewed; ++step) {
    press_key(journey, XK_Down);
    journey.settled_shot();
    previewed = count_changed(saved, journey.shot(), below) > 200;
  }
  journey.shot("font-previewed");
  EXPECT_TRUE(previewed) << "moving through the list with the arrow keys never changed the preview";

  press_key(journey, XK_Escape);
  EXPECT_TRUE(list_closed(kBelowFamily)) << "Escape left the list open";
  EXPECT_TRUE(
      eventually([&] { return count_changed(saved, journey.shot(), kRowsBelowPreview) < 20; }, kHangDeadline))
      << "after closing the list the preview still shows the previewed family, not the saved one";
  journey.shot("font-preview-closed");
}

TEST_F(FontListJourney, TypingNarrowsTheFamilyListAndTheFallbackListIsDrawnAlike) {
  open_font_settings();
  const std::optional<Rect> whole = open_list(kFamilyArrowX, kFamilyArrowY, kBelowFamily, "font-list-whole");
  ASSERT_TRUE(whole);
  press_key(journey, XK_Escape);
  ASSERT_TRUE(list_closed(kBelowFamily));

  // The narrowed list is open after the arrow key (the field may open it as the query is typed);
  // the key picks nothing.
  closed = screen();
  journey.click(kFamilyFieldX, kFamilyArrowY);
  journey.type("jetbrains");
  journey.settled_shot();
  journey.tap(XK_Down);
  std::optional<Rect> narrowed;
  eventually(
      [&] {
        narrowed = open_menu(closed, screen(), kBelowFamily);
        return narrowed.has_value();
      },
      kHangDeadline);
  journey.shot_of(DefaultRootWindow(journey.display()), "font-list-narrowed");
  ASSERT_TRUE(narrowed) << "Down in the field did not open the narrowed list";
  EXPECT_EQ(velbrin::journeys::file_bytes(journey.config_folder() / "config.toml").find("JetBrains"),
            std::string::npos)
      << "the arrow key saved a family nobody picked";
  EXPECT_LT(narrowed->height * 2, whole->height)
      << "typing \"jetbrains\" left " << narrowed->height << " px of options of " << whole->height;
  press_key(journey, XK_Escape);
  ASSERT_TRUE(list_closed(kBelowFamily));

  const std::optional<Rect> fallback =
      open_list(kFallbackArrowX, kFallbackArrowY, kBelowFallback, "font-fallback-open");
  ASSERT_TRUE(fallback) << "the add-fallback list did not open in the menu colours";
  const Shot shot = screen();
  const int area = fallback->width * fallback->height;
  EXPECT_GT(fallback->height, 40);
  EXPECT_GT(count_of(shot, *fallback, theme_colour(ThemeSlot::bg_elevated)), area / 2);
  EXPECT_LT(count_near(shot, *fallback, 0, 0, 0, 4), area / 50) << "the fallback menu is drawn black";
  EXPECT_GT(count_of(shot, *fallback, theme_colour(ThemeSlot::text_primary)), 30);
  press_key(journey, XK_Escape);
}

}  // namespace
