/*
 * Covers three conversions between setting values and text: a value to its text, number text to a
 * value within limits, and list text to its items. Each test walks a table of cases. Number text
 * that is malformed or out of range gives nullopt; it is not clamped.
 */
#include "settings/setting_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace velbrin::settings {
namespace {

TEST(SettingValueText, EachKind) {
  struct Case {
    SettingValue value;
    const char* text;
  };
  // Doubles are written without an exponent or a needless fraction: 4.0 gives "4" and 1e20 all its
  // digits, while -0.0 loses its sign. Empty list items keep their place, so "" and "B" give ",
  // B".
  const Case cases[] = {
      {true, "true"},
      {false, "false"},
      {std::int64_t{-3}, "-3"},
      {std::int64_t{50000}, "50000"},
      {4.0, "4"},
      {-8.0, "-8"},
      {-0.0, "0"},
      {16.5, "16.5"},
      {12.5, "12.5"},
      {0.1, "0.1"},
      {1e20, "100000000000000000000"},
      {std::string("Cascadia Mono"), "Cascadia Mono"},
      {OptionalText{}, ""},
      {OptionalText{"Fira Code"}, "Fira Code"},
      {TextList{{"Cascadia Mono", "Segoe UI Emoji"}}, "Cascadia Mono, Segoe UI Emoji"},
      {TextList{{"", "B"}}, ", B"},
      {TextList{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(setting_value_text(c.value), c.text) << c.text;
}

TEST(ParseNumberInput, AcceptsAndRefuses) {
  struct Case {
    const char* text;
    double min;
    double max;
    // Selects the result type as well as the syntax: "12" becomes the double 12.0 when set, while
    // "2.5" and "1e3" are refused when it is not.
    bool fractional;
    std::optional<SettingValue> expected;
  };
  // Infinite limits rule nothing out, so refusing "inf" or twenty nines has to come from the
  // parsing itself.
  const double inf = std::numeric_limits<double>::infinity();
  // Both limits are inclusive: from 5 to 120, the values 5 and 120 pass and 4 and 121 do not. One
  // leading sign is allowed, and blanks are trimmed at the ends but refused between digits.
  const Case cases[] = {
      {" 250 ", 1, 50000, false, SettingValue(std::int64_t{250})},
      {"\u3000250\u00a0", 1, 50000, false, SettingValue(std::int64_t{250})},
      {"1e3", 1, 50000, false, std::nullopt},
      {"+7", 5, 120, false, SettingValue(std::int64_t{7})},
      {"-5", -10, 10, false, SettingValue(std::int64_t{-5})},
      {"-", -10, 10, false, std::nullopt},
      {"+", -10, 10, false, std::nullopt},
      {"", -10, 10, false, std::nullopt},
      {"+-5", -10, 10, false, std::nullopt},
      {"--5", -10, 10, false, std::nullopt},
      {"4", 5, 120, false, std::nullopt},
      {"5", 5, 120, false, SettingValue(std::int64_t{5})},
      {"120", 5, 120, false, SettingValue(std::int64_t{120})},
      {"121", 5, 120, false, std::nullopt},
      {"2.5", 1, 10, false, std::nullopt},
      {"1 0", 1, 100, false, std::nullopt},
      {"99999999999999999999", -inf, inf, false, std::nullopt},
      {"9223372036854775807", -inf, inf, false, SettingValue(std::int64_t{9223372036854775807})},
      {"12.5", 4, 96, true, SettingValue(12.5)},
      {"+12.5", 4, 96, true, SettingValue(12.5)},
      {"1.5e1", 4, 96, true, SettingValue(15.0)},
      {"2.5", 4, 96, true, std::nullopt},
      {"12", 4, 96, true, SettingValue(12.0)},
      {"12,5", 4, 96, true, std::nullopt},
      {"0x10", 4, 96, true, std::nullopt},
      {"NaN", -inf, inf, true, std::nullopt},
      {"nan", -inf, inf, true, std::nullopt},
      {"inf", -inf, inf, true, std::nullopt},
      {"-inf", -inf, inf, true, std::nullopt},
      {"NaN", -inf, inf, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_number_input(c.text, c.min, c.max, c.fractional), c.expected) << '"' << c.text << '"';
  }
}

TEST(SplitListSetting, PiecesTrimmedAndEmptyOnesDropped) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  // Commas and line breaks both separate items. Spaces inside an item stay, and duplicates are
  // kept in order.
  const Case cases[] = {
      {"A, B\r\n, ,C ,", {"A", "B", "C"}},
      {"a , b\n\n,c", {"a", "b", "c"}},
      {" , \n ,", {}},
      {"", {}},
      {"Fira Code,Fira Code", {"Fira Code", "Fira Code"}},
      {"\u3000Noto Sans CJK\u3000", {"Noto Sans CJK"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_list_setting(c.text), c.items) << c.text;
}

}  // namespace
}  // namespace velbrin::settings
