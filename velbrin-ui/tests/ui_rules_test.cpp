#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ui_rules/form_rules.h"
#include "ui_rules/layout_rules.h"
#include "ui_rules/text_rules.h"

namespace velbrin::ui_rules {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(SidePanelWidth, StaysWithinItsBoundsAndFortyPercentOfTheWindow) {
  struct Case {
    SidePanelWidthMode mode;
    float custom;
    float window;
    float expected;
  };
  const Case cases[] = {
      {SidePanelWidthMode::automatic, 0, 500, 200},      // 240, capped at 200
      {SidePanelWidthMode::automatic, 0, 1230, 295.2f},  // 0.24 * 1230
      {SidePanelWidthMode::automatic, 0, 3000, 340},
      {SidePanelWidthMode::automatic, 0, 100, 180},  // the cap never goes below 180
      {SidePanelWidthMode::custom, 1000, 3000, 480},
      {SidePanelWidthMode::custom, 100, 3000, 180},
      {SidePanelWidthMode::custom, kInfinity, 3000, 250},
      {SidePanelWidthMode::custom, kInfinity, 500, 200},
      {SidePanelWidthMode::custom, 300, std::nanf(""), 180},  // an unknown window counts as 0
      {SidePanelWidthMode::custom, 300, -50, 180},
  };
  for (const auto& test : cases) {
    EXPECT_FLOAT_EQ(side_panel_width(test.mode, test.custom, test.window), test.expected)
        << test.custom << " in " << test.window;
  }
}

TEST(UsageLabel, RoundsThePercentAndAddsTheResetTime) {
  EXPECT_EQ(usage_label_piece("5h", 99.5, std::nullopt), "5h 100%");
  EXPECT_EQ(usage_label_piece("week", std::nan(""), std::nullopt), "week 0%");
  EXPECT_EQ(usage_label_piece("week", 7.4, "in 3 days"), "week 7% (in 3 days)");
  EXPECT_EQ(usage_label_piece("5h", 1e300, std::nullopt), "5h 9223372036854775807%");
}

TEST(TextSuffixes, StripOnlyTheirExactEnding) {
  EXPECT_EQ(strip_ago_suffix("5 minutes ago"), "5 minutes");
  EXPECT_EQ(strip_ago_suffix(" ago"), "");
  EXPECT_EQ(strip_ago_suffix("agog"), std::nullopt);
  EXPECT_EQ(strip_ago_suffix("ago"), std::nullopt);
  EXPECT_EQ(strip_ellipsis_suffix("Loading\xE2\x80\xA6"), "Loading");
  EXPECT_EQ(strip_ellipsis_suffix("Loading..."), std::nullopt);
}

TEST(TextHitIndex, FindsTheGlyphUnderThePoint) {
  SharedTextLayout shared;
  EXPECT_EQ(text_hit_index(shared, 5, 5), std::nullopt) << "no layout yet";
  shared.layout = TextHitLayout{
      .x = 10, .y = 20, .width = 100, .height = 16, .offset = 0, .glyph_right_edges = {8, 16, 24}};
  EXPECT_EQ(text_hit_index(shared, 10, 20), 0u);
  EXPECT_EQ(text_hit_index(shared, 18, 25), 1u) << "x 8 is not right of edge 8";
  EXPECT_EQ(text_hit_index(shared, 27, 25), 2u);
  EXPECT_EQ(text_hit_index(shared, 90, 25), 3u) << "past the last glyph: the glyph count";
  EXPECT_EQ(text_hit_index(shared, 110, 25), std::nullopt) << "the right edge is outside";
  EXPECT_EQ(text_hit_index(shared, 50, 36), std::nullopt) << "the bottom edge is outside";
  shared.layout->offset = 10;  // scrolled: the point lies over later text
  EXPECT_EQ(text_hit_index(shared, 10, 20), 1u);
}

TEST(PresetChip, NumbersAreReadStrictly) {
  EXPECT_EQ(read_form_number("+15"), 15u);
  EXPECT_EQ(read_form_number(" 15 "), 15u);
  EXPECT_EQ(read_form_number("4294967295"), 4294967295u);
  for (const char* bad : {"", "+", "-1", "1.5", "15m", "4294967296", "1 5"}) {
    EXPECT_EQ(read_form_number(bad), std::nullopt) << bad;
  }
}

TEST(PresetChip, EachKindComparesItsOwnPartOfTheForm) {
  PresetChipForm form{.entry_a = "+15", .entry_b = "2", .entry_c = "2", .entry_d = "0", .flag_p = true};
  EXPECT_TRUE(preset_matches_entry({0, 15}, form));
  EXPECT_FALSE(preset_matches_entry({0, 16}, form));
  form.unit_a = true;
  EXPECT_TRUE(preset_matches_entry({0, 900}, form)) << "minutes count 60 each";
  form.entry_a = "71582789";  // times 60 no longer fits in 32 bits
  EXPECT_FALSE(preset_matches_entry({0, 0}, form));

  EXPECT_FALSE(preset_matches_entry({1, 2}, form)) << "P is set";
  form.flag_p = false;
  EXPECT_TRUE(preset_matches_entry({1, 2}, form));
  form.unit_b = true;
  EXPECT_TRUE(preset_matches_entry({1, 120}, form));

  form.flag_r = true;
  EXPECT_FALSE(preset_matches_entry({1, 120}, form)) << "R is set";
  EXPECT_TRUE(preset_matches_entry({2, 0}, form));
  form.numbers[1] = 9;
  EXPECT_FALSE(preset_matches_entry({2, 0}, form)) << "numbers differ from their saved copies";
  form.saved_numbers[1] = 9;
  form.entry_d = "1";
  EXPECT_FALSE(preset_matches_entry({2, 0}, form));
  EXPECT_FALSE(preset_matches_entry({3, 0}, form));
}

}  // namespace
}  // namespace velbrin::ui_rules
