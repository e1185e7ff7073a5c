#pragma once

// Character-level helpers on UTF-8 text: characters are Unicode scalar values, counted by their
// lead bytes (text that is not valid UTF-8 still gives an answer, never a crash).

#include <cstddef>
#include <string>
#include <string_view>

namespace velbrin {

// Unicode White_Space.
bool is_unicode_white_space(char32_t c);

// The text without Unicode white space at either end.
std::string_view trim_unicode_white_space(std::string_view text);

// Number of characters (bytes that are not UTF-8 continuation bytes).
std::size_t utf8_char_count(std::string_view text);

// Byte offset of character `n` (the text's size when it has fewer characters).
std::size_t utf8_offset_of_char(std::string_view text, std::size_t n);

// The first character at `pos` and its byte length; a malformed byte reads as itself, length 1.
char32_t utf8_decode_at(std::string_view text, std::size_t pos, std::size_t& length);

}  // namespace velbrin
