#pragma once

// Conversions between UTF-8 text and sequences of Unicode scalar values, for code that counts
// positions in characters rather than bytes.

#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace velbrin::textutil {

// Decodes UTF-8; each ill-formed sequence becomes one U+FFFD.
std::u32string decode_utf8(std::string_view text);

using velbrin::append_utf8;

std::string encode_utf8(std::u32string_view text);

// The Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

constexpr bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Removes White_Space characters from both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view text);

// The words of UTF-8 text between runs of White_Space characters.
std::vector<std::string_view> split_white_space(std::string_view text);

// Lower-cases ASCII letters only; every other byte is kept.
std::string ascii_lower(std::string_view text);

}  // namespace velbrin::textutil
