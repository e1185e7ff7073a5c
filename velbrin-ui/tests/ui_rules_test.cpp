/*
 * Holds the width, label and form rules to fixed inputs and exact results, calling each function
 * directly with no view around it. The width tests walk tables of rows, while the text and number
 * tests state one input at a time, edge cases included. The last test changes a single form step
 * by step, so its checks depend on the changes above them and cannot be moved alone.
 */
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
  // An automatic width is 0.24 of the window held between 240 and 340, and a custom one is held
  // between 180 and 480; the two-fifths cap comes after that. At 500 the automatic share is 120,
  // which rises to 240 and is then cut to 0.4 * 500 = 200. An infinite custom width becomes 250
  // before the same cap applies.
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

TEST(SidePanelWidth, FitsWhereTwoFifthsOfTheWindowHoldItsLeastWidth) {
  // The least width is 180 and 0.4 * 450 is exactly that, so 450 fits and 449.9 does not. An
  // infinite or NaN window does not fit either.
  const struct {
    float window;
    bool fits;
  } cases[] = {
      {450, true},   {449.9f, false},    {3000, true},           {0, false},
      {-900, false}, {kInfinity, false}, {std::nanf(""), false},
  };
  for (const auto& test : cases) EXPECT_EQ(side_panel_fits(test.window), test.fits) << test.window;
}

TEST(UsageLabel, RoundsThePercentAndAddsTheResetTime) {
  EXPECT_EQ(usage_label_piece("5h", 99.5, std::nullopt), "5h 100%");
  EXPECT_EQ(usage_label_piece("week", std::nan(""), std::nullopt), "week 0%");
  EXPECT_EQ(usage_label_piece("week", 7.4, "in 3 days"), "week 7% (in 3 days)");
  // A percent beyond 64 bits stops at the largest signed value, since a plain conversion of such a
  // double would be undefined.
  EXPECT_EQ(usage_label_piece("5h", 1e300, std::nullopt), "5h 9223372036854775807%");
}

TEST(TextSuffixes, StripOnlyTheirExactEnding) {
  EXPECT_EQ(strip_ago_suffix("5 minutes ago"), "5 minutes");
  // The space belongs to the suffix, so this input matches and leaves an empty string, which is
  // not the same as nullopt for no match.
  EXPECT_EQ(strip_ago_suffix(" ago"), "");
  EXPECT_EQ(strip_ago_suffix("agog"), std::nullopt);
  EXPECT_EQ(strip_ago_suffix("ago"), std::nullopt);
  // The three bytes are one ellipsis character in UTF-8; three plain dots are a different ending.
  EXPECT_EQ(strip_ellipsis_suffix("Loading\xE2\x80\xA6"), "Loading");
  EXPECT_EQ(strip_ellipsis_suffix("Loading..."), std::nullopt);
}

TEST(PresetChip, NumbersAreReadStrictly) {
  EXPECT_EQ(read_form_number("+15"), 15u);
  EXPECT_EQ(read_form_number(" 15 "), 15u);
  EXPECT_EQ(read_form_number("4294967295"), 4294967295u);
  // 4294967296 is one more than 32 bits can hold. Spaces are dropped at the ends but not between
  // digits.
  for (const char* bad : {"", "+", "-1", "1.5", "15m", "4294967296", "1 5"}) {
    EXPECT_EQ(read_form_number(bad), std::nullopt) << bad;
  }
}

TEST(PresetChip, EachKindComparesItsOwnPartOfTheForm) {
  using enum PresetChipKind;
  PresetChipForm form{
      .interval_text = "+15", .delay_text = "2", .hour_text = "2", .minute_text = "0", .repeat = true};
  EXPECT_TRUE(preset_matches_entry({repeat_interval, 15}, form));
  EXPECT_FALSE(preset_matches_entry({repeat_interval, 16}, form));
  form.interval_in_hours = true;
  EXPECT_TRUE(preset_matches_entry({repeat_interval, 900}, form)) << "an hour counts 60 minutes";
  form.interval_text = "71582789";  // times 60 no longer fits in 32 bits
  // The product would be 4294967340, and a number that cannot be formed must not pass for an entry
  // of 0.
  EXPECT_FALSE(preset_matches_entry({repeat_interval, 0}, form));

  EXPECT_FALSE(preset_matches_entry({delay, 2}, form)) << "the form repeats";
  form.repeat = false;
  EXPECT_FALSE(preset_matches_entry({repeat_interval, 900}, form)) << "the form does not repeat";
  EXPECT_TRUE(preset_matches_entry({delay, 2}, form));
  form.delay_in_hours = true;
  EXPECT_TRUE(preset_matches_entry({delay, 120}, form));

  form.at_time = true;
  EXPECT_FALSE(preset_matches_entry({delay, 120}, form)) << "the form is at a time";
  // The form's date and tomorrow start out equal, so the hour 2 and the minute 0 decide this
  // match.
  EXPECT_TRUE(preset_matches_entry({tomorrow_night, 0}, form));
  form.date[1] = 9;
  EXPECT_FALSE(preset_matches_entry({tomorrow_night, 0}, form)) << "another day than tomorrow";
  // The two days agree again, which leaves the minute as the only difference in the next check.
  form.tomorrow[1] = 9;
  form.minute_text = "1";
  EXPECT_FALSE(preset_matches_entry({tomorrow_night, 0}, form));
  form.minute_text = "+00";
  EXPECT_TRUE(preset_matches_entry({tomorrow_night, 0}, form));
  EXPECT_FALSE(preset_matches_entry({static_cast<PresetChipKind>(3), 0}, form)) << "no such chip";
}

}  // namespace
}  // namespace velbrin::ui_rules
