// A user's shell prints emoji and decorated text: the emoji show in their own colours over the two
// cells they take, and every underline style, the strikethrough and the overline are drawn where
// they belong in the cell. A prompt made of Powerline segments and icons shows its separators
// joining the segments and every icon inside its own cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/journey_names.h"

namespace {

int saturation(const Rgb& p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }

// The smallest rectangle holding every pixel of one of the colours; none when no pixel has one.
std::optional<Rect> bounds_of(const Shot& shot, std::initializer_list<Rgb> colours) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    return std::ranges::find(colours, pixel(shot, x, y)) != colours.end();
  });
}

// A bash tab whose shell has started.
struct BashTab {
  // A UTF-8 locale, so that printf writes \U escapes as the characters.
  Journey journey{JourneyOptions{.shell = "/bin/bash", .environment = {{"LC_ALL", "C.UTF-8"}}}};
  ::testing::AssertionResult open() {
    if (auto shown = journey.shown(); !shown) return shown;
    return journey.open_tab([&] { return journey.children_named("bash") > 0; });
  }
  // Runs a script written into the home folder, so the keys typed stay few.
  void run_script(const std::string& name, const std::string& text) {
    std::ofstream(journey.home() / name) << text;
    journey.type("bash ~/" + name + "\n");
  }
};

TEST(GlyphsJourney, EmojiAreDrawnInTheirOwnColoursOverTwoCells) {
  BashTab tab;
  ASSERT_TRUE(tab.open()) << tab.journey.log();
  // A two-cell marker in a colour of its own gives the cell size and where the next row starts.
  const Rgb marker{0, 0, 201};
  tab.run_script("emoji.sh", "printf '\\e[48;2;0;0;201m  \\e[0m\\n\\U1F680 \\U1F44D \\U1F600 \\u2764\\n'\n");
  std::optional<Rect> cells;
  Shot shot;
  ASSERT_TRUE(eventually(
      [&] {
        shot = tab.journey.shot("glyphs-emoji");
        cells = bounds_of(shot, {marker});
        return cells.has_value();
      },
      kHangDeadline))
      << tab.journey.log();
  const int cell_width = cells->width / 2;
  const int row_top = cells->y + cells->height;
  const int row_height = cells->height;
  // Saturated pixels of the columns [first, first + count) of the emoji row.
  auto saturated_in = [&](int first, int count) {
    struct Found {
      int pixels = 0;
      int left = 1 << 30, right = -1;
    } found;
    for (int y = row_top; y < row_top + row_height && y < shot.height; ++y) {
      for (int x = cells->x + first * cell_width; x < cells->x + (first + count) * cell_width; ++x) {
        if (saturation(pixel(shot, x, y)) < 100) continue;
        ++found.pixels;
        found.left = std::min(found.left, x), found.right = std::max(found.right, x);
      }
    }
    return found;
  };
  ASSERT_TRUE(eventually(
      [&] {
        shot = tab.journey.shot("glyphs-emoji");
        return saturated_in(0, 2).pixels > 0 && saturated_in(6, 2).pixels > 0;
      },
      kHangDeadline))
      << tab.journey.log();
  const struct {
    const char* name;
    int column;
  } emoji[] = {{"rocket", 0}, {"thumbs up", 3}, {"grinning face", 6}};
  for (const auto& e : emoji) {
    const auto found = saturated_in(e.column, 2);
    EXPECT_GE(found.pixels, 40) << e.name << " is drawn in colour";
    EXPECT_GT(found.right - found.left + 1, cell_width + cell_width / 3) << e.name << " spans two cells";
  }
  // The heart without a presentation selector is one cell of text: inked, in the foreground.
  int heart_ink = 0;
  const Rgb background = pixel(shot, cells->x + 5 * cell_width + cell_width / 2, row_top + row_height / 2);
  for (int y = row_top; y < row_top + row_height; ++y) {
    for (int x = cells->x + 9 * cell_width; x < cells->x + 10 * cell_width; ++x)
      heart_ink += pixel(shot, x, y) != background;
  }
  EXPECT_GT(heart_ink, 10) << "the text heart is drawn";
}

TEST(GlyphsJourney, UnderlineStylesStrikethroughAndOverlineAreDrawnInTheirPlaces) {
  struct Case {
    const char* name;
    const char* sgr;  // decoration parameters, before the colours
    enum Where { nowhere, bottom, middle, top } where;
    enum Shape { solid, two_lines, wave, broken } shape;
  };
  const Case cases[] = {
      {"no decoration", "0", Case::nowhere, Case::solid},
      {"single underline", "4", Case::bottom, Case::solid},
      {"single underline, colon form", "4:1", Case::bottom, Case::solid},
      {"double underline", "21", Case::bottom, Case::two_lines},
      {"double underline, colon form", "4:2", Case::bottom, Case::two_lines},
      {"curly underline", "4:3", Case::bottom, Case::wave},
      {"dotted underline", "4:4", Case::bottom, Case::broken},
      {"dashed underline", "4:5", Case::bottom, Case::broken},
      {"strikethrough", "9", Case::middle, Case::solid},
      {"overline", "53", Case::top, Case::solid},
  };
  // Each case on a row of its own: six spaces on a background of its own (the cells' rectangle),
  // the decoration in a foreground of its own.
  auto background_of = [](int k) { return Rgb{0, 0, 200 + k}; };
  auto foreground_of = [](int k) { return Rgb{255, 255, 10 * k}; };
  std::string script = "printf '";
  for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
    const Rgb bg = background_of(k);
    const Rgb fg = foreground_of(k);
    script += "\\e[" + std::string(cases[k].sgr) + "m\\e[38;2;" + std::to_string(fg.r) + ";" +
              std::to_string(fg.g) + ";" + std::to_string(fg.b) + ";48;2;0;0;" + std::to_string(bg.b) +
              "m      \\e[0m\\n";
  }
  script += "'\n";
  BashTab tab;
  ASSERT_TRUE(tab.open()) << tab.journey.log();
  tab.run_script("decorations.sh", script);
  Shot shot;
  const int last = static_cast<int>(std::size(cases)) - 1;
  ASSERT_TRUE(eventually(
      [&] {
        shot = tab.journey.shot("glyphs-decorations");
        return bounds_of(shot, {background_of(last), foreground_of(last)}).has_value();
      },
      kHangDeadline))
      << tab.journey.log();

  for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
    const Case& c = cases[k];
    const Rgb fg = foreground_of(k);
    const std::optional<Rect> cell = bounds_of(shot, {background_of(k), fg});
    ASSERT_TRUE(cell) << c.name;
    // Foreground pixels by row of the cell.
    std::vector<int> row_count(cell->height, 0);
    for (int y = cell->y; y < cell->y + cell->height; ++y)
      for (int x = cell->x; x < cell->x + cell->width; ++x) row_count[y - cell->y] += pixel(shot, x, y) == fg;
    std::vector<int> rows;
    for (int r = 0; r < cell->height; ++r)
      if (row_count[r] > 0) rows.push_back(r);
    if (c.where == Case::nowhere) {
      EXPECT_TRUE(rows.empty()) << c.name << ": nothing is drawn over the spaces";
      continue;
    }
    ASSERT_FALSE(rows.empty()) << c.name << " is drawn";
    const double h = cell->height;
    for (int r : rows) {
      switch (c.where) {
        case Case::bottom:
          EXPECT_GE(r, 0.6 * h) << c.name << ": row " << r << " of " << cell->height;
          break;
        case Case::middle:
          EXPECT_TRUE(r >= 0.3 * h && r <= 0.7 * h) << c.name << ": row " << r << " of " << cell->height;
          break;
        case Case::top:
          EXPECT_LE(r, 0.25 * h) << c.name << ": row " << r << " of " << cell->height;
          break;
        case Case::nowhere:
          break;
      }
    }
    const int widest = *std::ranges::max_element(row_count);
    const bool gap_between_rows = rows.back() - rows.front() + 1 > static_cast<int>(rows.size());
    switch (c.shape) {
      case Case::solid:
        EXPECT_EQ(widest, cell->width) << c.name << ": a line across all six cells";
        EXPECT_FALSE(gap_between_rows) << c.name;
        break;
      case Case::two_lines:
        EXPECT_EQ(widest, cell->width) << c.name;
        EXPECT_TRUE(gap_between_rows) << c.name << ": two lines with a gap";
        break;
      case Case::wave:
        EXPECT_GE(rows.size(), 2u) << c.name << ": the wave goes up and down";
        EXPECT_LT(widest, cell->width) << c.name << ": no row is one straight line";
        break;
      case Case::broken:
        EXPECT_TRUE(widest > cell->width / 4 && widest < cell->width * 9 / 10)
            << c.name << ": a broken line, " << widest << " of " << cell->width << " pixels";
        break;
    }
  }
}

TEST(GlyphsJourney, APowerlinePromptShowsItsSeparatorsAndIcons) {
  const Rgb marker{0, 0, 201};
  const Rgb green{0, 90, 0};
  const Rgb red{90, 0, 0};
  // Columns: 0 space, 1 folder (Font Awesome), 2 space, 3 branch, 4 space on green; 5 arrow
  // separator green on red; 6 space, 7 Devicons, 8 space, 9 Material, 10 space on red; 11 rounded
  // separator red on the pane's background. Icons in yellow.
  BashTab tab;
  ASSERT_TRUE(tab.open()) << tab.journey.log();
  std::ofstream(tab.journey.home() / "prompt.sh")
      << "printf '\\e[48;2;0;0;201m  \\e[0m\\n'\n"
         "PS1=$'\\[\\e[38;2;255;255;0;48;2;0;90;0m\\] \\uf07b \\ue0a0 "
         "\\[\\e[38;2;0;90;0;48;2;90;0;0m\\]\\ue0b0\\[\\e[38;2;255;255;0m\\] \\ue7a8 \\U000f0001 "
         "\\[\\e[0;38;2;90;0;0m\\]\\ue0b4\\[\\e[0m\\]'\n";
  tab.journey.type("source ~/prompt.sh\n");
  Shot shot;
  std::optional<Rect> cells;
  ASSERT_TRUE(eventually(
      [&] {
        shot = tab.journey.shot("glyphs-powerline");
        cells = bounds_of(shot, {marker});
        return cells && bounds_of(shot, {green}).has_value() && bounds_of(shot, {red}).has_value();
      },
      kHangDeadline))
      << tab.journey.log();
  const int cell_width = cells->width / 2;
  const int top = cells->y + cells->height;
  const int height = cells->height;
  auto at = [&](int column, int x, int y) {
    return pixel(shot, cells->x + column * cell_width + x, top + y);
  };
  auto yellowish = [](const Rgb& p) { return p.r > 160 && p.g > 160 && p.b < 100; };
  auto yellow_in = [&](int column) {
    int count = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < cell_width; ++x) count += yellowish(at(column, x, y));
    return count;
  };
  const std::pair<const char*, int> icons[] = {{"folder", 1}, {"branch", 3}, {"devicon", 7}, {"material", 9}};
  for (const auto& [name, column] : icons)
    EXPECT_GE(yellow_in(column), 8) << "the " << name << " icon is drawn";
  for (int column : {0, 2, 4, 6, 8, 10})
    EXPECT_EQ(yellow_in(column), 0) << "column " << column << ": no icon spills out of its cell";
  // The arrow's base is the whole left edge of its cell, its tip reaches the right edge.
  auto greenish = [](const Rgb& p) { return p.g > 60 && p.r < 30; };
  int edge = 0;
  for (int y = 0; y < height; ++y) edge += greenish(at(5, 0, y));
  EXPECT_GE(edge, height - 2) << "the arrow fills the cell's height";
  EXPECT_TRUE(greenish(at(5, cell_width - 2, height / 2))) << "the arrow reaches the next segment";
  EXPECT_EQ(at(5, cell_width - 1, 0), red) << "above the tip the next segment shows";
  // The rounded end: its flat side is the whole left edge, the pane's background shows at its
  // right corners.
  auto reddish = [](const Rgb& p) { return p.r > 60 && p.g < 30; };
  int flat = 0;
  for (int y = 0; y < height; ++y) flat += reddish(at(11, 0, y));
  EXPECT_GE(flat, height - 2) << "the rounded end fills the cell's height";
  EXPECT_TRUE(reddish(at(11, cell_width / 3, height / 2)));
  EXPECT_FALSE(reddish(at(11, cell_width - 1, 0)));
  EXPECT_FALSE(reddish(at(11, cell_width - 1, height - 1)));
}

}  // namespace
