#pragma once

// Cell widths of printed characters. The terminal's own fixed table, not a Unicode database: the
// child and the screen must agree, and programs assume these ranges.

#include <cstdint>

namespace velbrin::vt {

// Characters that are not stored and do not move the cursor.
constexpr bool is_zero_width(std::uint32_t ch) {
  return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x200B && ch <= 0x200F) || ch == 0x2060 ||
         (ch >= 0xFE00 && ch <= 0xFE0F) || ch == 0xFEFF;
}

// 2 for the wide ranges (CJK, Hangul, full-width forms, emoji blocks), 1 for everything else.
constexpr int char_width(std::uint32_t ch) {
  if (ch < 0x3000) return 1;
  if (ch <= 0x303E) return 2;
  if (ch < 0x3041) return 1;
  if (ch <= 0x33FF) return 2;
  if (ch >= 0x3400 && ch <= 0x4DBF) return 2;
  if (ch >= 0x4E00 && ch <= 0x9FFF) return 2;
  if (ch >= 0xA000 && ch <= 0xA4CF) return 2;
  if (ch >= 0xAC00 && ch <= 0xD7A3) return 2;
  if (ch >= 0xF900 && ch <= 0xFAFF) return 2;
  if (ch >= 0xFF01 && ch <= 0xFF60) return 2;
  if (ch >= 0xFFE0 && ch <= 0xFFE6) return 2;
  if (ch >= 0x1F1E6 && ch <= 0x1F1FF) return 2;
  if (ch >= 0x1F300 && ch <= 0x1F6FF) return 2;
  if (ch >= 0x1F900 && ch <= 0x1F9FF) return 2;
  if (ch >= 0x1FA70 && ch <= 0x1FAFF) return 2;
  if (ch >= 0x20000 && ch <= 0x3FFFD) return 2;
  return 1;
}

}  // namespace velbrin::vt
