#pragma once

// Cell widths of printed characters, from the Unicode character data, so that the screen agrees
// with the C library's widths that programs lay out their text with: East Asian wide and
// full-width characters and emoji shown as emoji take two cells, combining marks and other
// zero-width characters none, everything else one.

#include <array>
#include <cstdint>

namespace velbrin::vt {

namespace detail {

// Set in the width table's entry of a character that takes cells of its own alone but may
// continue the cluster before it (a flag's half, a skin tone), beside its width.
inline constexpr int kMayJoin = 4;

// The widths of the code points below U+20000 (every script, the symbols and the emoji), a byte
// each, so that a lookup is one load: packed four to a byte, each took a shift and two masks
// more, on every character the print path looks up. With kMayJoin, so that the print loop tells
// those characters apart in the same load. Built from the character data when the program is
// built: read-only data costs nothing at start (a page is read in only for the scripts shown),
// and a lookup checks no first use.
inline constexpr std::uint32_t kWidthTableEnd = 0x20000;
extern const std::array<std::uint8_t, kWidthTableEnd> kWidths;

// The table's entry as it stands: a width, with kMayJoin or without.
inline int table_entry(std::uint32_t ch) { return kWidths[ch]; }
inline int table_width(std::uint32_t ch) { return table_entry(ch) & ~kMayJoin; }

// The width of a code point from U+20000 on, from the character data.
int width_beyond_table(std::uint32_t ch);

inline int unicode_char_width(std::uint32_t ch) {
  return ch < kWidthTableEnd ? table_width(ch) : width_beyond_table(ch);
}

// The commonest characters' widths without the data lookup; `lookup` gives the others'.
template <class Lookup>
[[gnu::always_inline]] inline int width_or(std::uint32_t ch, Lookup lookup) {
  if (ch < 0x0300) return 1;
  // The combining diacritical marks, the commonest marks joined to Latin letters.
  if (ch < 0x0370) return 0;
  // The commonest wide text (CJK ideographs, Hangul syllables).
  if ((ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xAC00 && ch <= 0xD7A3)) return 2;
  return lookup(ch);
}
}  // namespace detail

// 0, 1 or 2; characters of width 0 are not stored and do not move the cursor. Every character
// below U+0300 takes one cell.
inline int char_width(std::uint32_t ch) { return detail::width_or(ch, detail::unicode_char_width); }

}  // namespace velbrin::vt
