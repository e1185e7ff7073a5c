#include <gtest/gtest.h>

#define _XOPEN_SOURCE 700
#include <clocale>
#include <cwchar>
#include <string>

#include "screen_case.h"
#include "vt/char_width.h"
#include "vt/char_width_data.h"
#include "vt/span_write.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::encode_utf8;
using testing::ScreenCase;
using testing::ScreenTable;

// "a", the character, "b": a wide character takes two cells, a zero-width one none (it joins the
// "a" as a grapheme cluster, or is dropped where the cluster rules break before it).
ScreenCase between_letters(std::string name, std::uint32_t ch, int width, bool joins = true) {
  const std::string glyph = encode_utf8(ch);
  return {std::move(name),
          "a" + glyph + "b",
          {width == 0 && !joins ? "ab" : "a" + glyph + "b"},
          0,
          static_cast<std::uint16_t>(2 + width)};
}

INSTANTIATE_TEST_SUITE_P(
    CharWidth, ScreenTable,
    ::testing::Values(
        ScreenCase{"position_after_check_mark", "a\u2705\x1b[6G|", {"a\u2705  |"}, 0, 6},
        between_letters("check_mark", 0x2705, 2), between_letters("cross_mark", 0x274C, 2),
        between_letters("high_voltage", 0x26A1, 2), between_letters("hot_beverage", 0x2615, 2),
        between_letters("watch", 0x231A, 2), between_letters("cjk_radical", 0x2E80, 2),
        between_letters("kangxi_radical", 0x2F00, 2), between_letters("hangul_choseong", 0x1100, 2),
        between_letters("mahjong_tile", 0x1F004, 2), between_letters("enclosed_ideograph", 0x1F200, 2),
        between_letters("large_orange_circle", 0x1F7E0, 2), between_letters("hexagram", 0x4DC0, 2),
        between_letters("cjk_ideograph", 0x4E2D, 2), between_letters("hebrew_point", 0x05B0, 0),
        between_letters("arabic_fatha", 0x064E, 0), between_letters("devanagari_virama", 0x094D, 0),
        between_letters("thai_mai_han_akat", 0x0E31, 0), between_letters("combining_symbol_mark", 0x20D0, 0),
        between_letters("combining_half_mark", 0xFE20, 0),
        between_letters("hangul_jungseong", 0x1160, 0, false),
        between_letters("hangul_jongseong", 0x11A8, 0, false), between_letters("tag_letter", 0xE0061, 0),
        between_letters("ideographic_tone_mark", 0x302A, 0), between_letters("kana_voiced_mark", 0x3099, 0),
        between_letters("acute_accent", 0x0301, 0), between_letters("zero_width_joiner", 0x200D, 0),
        between_letters("variation_selector", 0xFE0F, 0),
        between_letters("devanagari_spacing_sign", 0x093E, 1),
        between_letters("arabic_number_sign", 0x0600, 1), between_letters("box_drawing", 0x2500, 1)),
    testing::screen_case_name);

// Programs lay out text with the C library's widths; the screen must agree with every printable
// character it knows.
TEST(CharWidth, AgreesWithTheCLibrary) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  int disagreements = 0;
  for (std::uint32_t ch = 0x20; ch < 0x110000; ++ch) {
    if ((ch >= 0x7F && ch < 0xA0) || (ch >= 0xD800 && ch <= 0xDFFF)) continue;
    const int expected = ::wcwidth(static_cast<wchar_t>(ch));
    if (expected < 0) continue;  // unassigned or not printable
    const int ours = char_width(ch);
    if (ours != expected && ++disagreements <= 10) ADD_FAILURE() << std::hex << "U+" << ch << " " << ours;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  EXPECT_EQ(disagreements, 0);
}

// The table built with the program gives every code point below its end the width the character
// data gives (and marks the flag halves and skin tones, which may join the character before), and
// so do the lookups, which answer some ranges without it. Above the table's end both ask the
// character data itself.
TEST(CharWidth, TableAgreesWithTheCharacterData) {
  int disagreements = 0;
  for (std::uint32_t ch = 0; ch < detail::kWidthTableEnd; ++ch) {
    const int expected = width_from_character_data(ch);
    const int entry = expected | (may_continue_cluster(ch) ? detail::kMayJoin : 0);
    const int looked_up = detail::table_width(ch);
    const int printed = ch < 0x300 ? expected : char_width(ch);
    const int spanned = ch < 0x300 ? entry : print_width(ch);
    if ((looked_up != expected || printed != expected || detail::table_entry(ch) != entry ||
         spanned != entry) &&
        ++disagreements <= 10)
      ADD_FAILURE() << std::hex << "U+" << ch << " table " << detail::table_entry(ch) << " printed "
                    << printed << " spanned " << spanned << " data " << expected;
  }
  EXPECT_EQ(disagreements, 0);
}

}  // namespace
}  // namespace velbrin::vt
