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

constexpr bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The words of UTF-8 text between runs of White_Space characters.
std::vector<std::string_view> split_white_space(std::string_view text);

// The text's characters, each replaced by its full lower-case mapping.
std::u32string lowercase_chars(std::string_view text);

// Lower-cases ASCII letters only; every other byte is kept.
std::string ascii_lower(std::string_view text);
// Whether the texts are the same once their ASCII letters are lower-cased.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b);

// The text without ASCII white space (space, tab, LF, VT, FF, CR) at either end.
std::string_view trim_ascii_white_space(std::string_view text);

}  // namespace velbrin::textutil
