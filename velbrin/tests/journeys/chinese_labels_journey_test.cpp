// A user who reads the interface in Chinese opens the keyboard shortcuts card: every action name
// stays on its own row, none breaks its last character onto the row below, where it would lie over
// the next group's heading.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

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

TEST(ChineseLabelsJourney, NoShortcutActionSpillsOntoTheHeadingBelow) {
  JourneyOptions options;
  options.config_files["config.toml"] = "[ui]\nlanguage = \"zh-CN\"\n";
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
