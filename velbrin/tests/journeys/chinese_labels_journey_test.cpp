// A user who reads the interface in Chinese opens the keyboard shortcuts card: every action name
// stays on its own row, none breaks its last character onto the row below, where it would lie over
// the next group's heading. The status bar's Chinese texts stand on the line the English ones do.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

constexpr const char* kChineseConfig = "[ui]\nlanguage = \"zh-CN\"\n";

// The status bar's keyboard shortcuts button in the first window at its default size.
constexpr int kShortcutsButtonX = 1208, kShortcutsButtonY = 585;
// Where the card lies between the title bar and the status bar.
constexpr int kCardTop = 40, kCardBottom = 575;
// The card's columns at the default interface scale (1.2 per unit): the chords in a box 150 wide,
// then 8 of spacing, then the action names, looked at short of the list's scroll bar: the card is
// as wide as its longest row, and with every name in Chinese the bar starts 118 right of them.
constexpr int kChordWidth = 150 * 6 / 5, kActionsFromChords = 158 * 6 / 5, kActionWidth = 110;

Rgb accent() { return rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::accent)); }

bool differs(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
}

// The left edge of the chord column: the leftmost pixel in the accent colour of the chords.
std::optional<int> chord_column(const Shot& shot) {
  const Rgb key = accent();
  const auto box = bounding_box(shot.width, kCardBottom, [&](int x, int y) {
    const Rgb p = pixel(shot, x, y);
    return y >= kCardTop && std::abs(p.r - key.r) + std::abs(p.g - key.g) + std::abs(p.b - key.b) < 24;
  });
  if (!box) return std::nullopt;
  return box->x;
}

struct Band {
  int top = 0;
  int bottom = 0;  // the last row holding text
};

// The runs of rows of the card holding text in `column` (the card's own colour sampled just left
// of `left`).
std::vector<Band> text_bands(const Shot& shot, int left, const Rect& column) {
  std::vector<Band> bands;
  std::optional<Band> open;
  for (int y = column.y; y < column.y + column.height; ++y) {
    const Rgb card = pixel(shot, left - 10, y);
    bool text = false;
    for (int x = column.x; x < column.x + column.width && !text; ++x) text = differs(pixel(shot, x, y), card);
    if (text && !open) open = Band{y, y};
    if (text) open->bottom = y;
    if (!text && open) {
      bands.push_back(*open);
      open.reset();
    }
  }
  if (open) bands.push_back(*open);
  return bands;
}

// The bottom row of the status bar's first glyph, the digit of its tab count ("0 tabs", "0 个标签页"),
// in the first window at its default size: the line the bar's texts stand on.
std::optional<int> status_bar_baseline(const std::string& config, const std::string& picture) {
  JourneyOptions options;
  options.config_files["config.toml"] = config;
  Journey journey(options);
  if (!journey.shown()) return std::nullopt;
  const Shot shot = journey.settled_shot();
  journey.shot(picture);
  const Rect digit{4, shot.height - 24, 15, 20};
  const Rgb ground = pixel(shot, digit.x, digit.y);
  const auto inked = bounding_box(shot.width, shot.height, [&](int x, int y) {
    if (x < digit.x || x >= digit.x + digit.width || y < digit.y || y >= digit.y + digit.height) return false;
    return differs(pixel(shot, x, y), ground);
  });
  if (!inked) return std::nullopt;
  return inked->y + inked->height - 1;
}

TEST(ChineseLabelsJourney, TheStatusBarTextsStandOnTheLineOfTheirEnglishTexts) {
  const std::optional<int> english = status_bar_baseline("", "status-bar-english");
  const std::optional<int> chinese = status_bar_baseline(kChineseConfig, "status-bar-chinese");
  ASSERT_TRUE(english) << "no digit at the English status bar's left end";
  ASSERT_TRUE(chinese) << "no digit at the Chinese status bar's left end";
  EXPECT_EQ(*chinese, *english) << "the Chinese tab count stands lower or higher than the English one";
}

TEST(ChineseLabelsJourney, NoShortcutActionSpillsOntoTheHeadingBelow) {
  JourneyOptions options;
  options.config_files["config.toml"] = kChineseConfig;
  Journey journey(options);
  ASSERT_TRUE(journey.shown());
  journey.settled_shot();
  journey.click(kShortcutsButtonX, kShortcutsButtonY);
  std::optional<int> left;
  ASSERT_TRUE(eventually([&] { return (left = chord_column(journey.shot())).has_value(); }, kHangDeadline))
      << "the shortcuts card did not open\n"
      << journey.log();
  const Shot shot = journey.settled_shot();
  journey.shot("chinese-shortcuts");
  left = chord_column(shot);
  ASSERT_TRUE(left);
  const Rect chords{*left, kCardTop, kChordWidth, kCardBottom - kCardTop};
  const Rect actions{*left + kActionsFromChords, kCardTop, kActionWidth, kCardBottom - kCardTop};
  int headings = 0;
  int rows = 0;
  for (const Band& band : text_bands(shot, *left, chords)) {
    const Rect chord_row{chords.x, band.top, chords.width, band.bottom - band.top + 1};
    if (count_near(shot, chord_row, accent().r, accent().g, accent().b, 24) > 0) {
      ++rows;
      continue;
    }
    // A group heading fills only the chord column: beside it the action column stays empty.
    ++headings;
    const Rect beside{actions.x, band.top, actions.width, band.bottom - band.top + 1};
    EXPECT_TRUE(text_bands(shot, *left, beside).empty())
        << "an action name reaches into the heading at y " << band.top;
  }
  EXPECT_GE(headings, 3) << "the card's group headings were not found";
  EXPECT_GE(rows, 14) << "the card's chord rows were not found";
}

}  // namespace
