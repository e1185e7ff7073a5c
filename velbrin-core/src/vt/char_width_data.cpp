#include "vt/char_width_data.h"

#include <utf8proc.h>

namespace velbrin::vt {
namespace {

// Where the C library's newer Unicode data differs from the library's table: the Hangul
// medial vowels and final consonants join the syllable before them, and the hexagram symbols
// and circled numbers 10-80 on black squares became wide.
constexpr bool is_hangul_joining_jamo(std::uint32_t ch) {
  return (ch >= 0x1160 && ch <= 0x11FF) || (ch >= 0xD7B0 && ch <= 0xD7FF);
}
constexpr bool is_newly_wide(std::uint32_t ch) {
  return (ch >= 0x3248 && ch <= 0x324F) || (ch >= 0x4DC0 && ch <= 0x4DFF);
}

// Format characters that are shown as a sign above the digits that follow them, so they take
// a cell of their own.
constexpr bool is_prepended_concatenation_mark(std::uint32_t ch) {
  return (ch >= 0x0600 && ch <= 0x0605) || ch == 0x06DD || ch == 0x070F || ch == 0x0890 || ch == 0x0891 ||
         ch == 0x08E2 || ch == 0x110BD || ch == 0x110CD;
}

}  // namespace

int width_from_character_data(std::uint32_t ch) {
  const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(ch));
  switch (property->charwidth) {
    case 1:
      if (is_hangul_joining_jamo(ch)) return 0;
      return is_newly_wide(ch) ? 2 : 1;
    case 0:
      // Spacing marks sit beside their base letter.
      return property->category == UTF8PROC_CATEGORY_MC || is_prepended_concatenation_mark(ch) ? 1 : 0;
    default:
      return 2;
  }
}

}  // namespace velbrin::vt
