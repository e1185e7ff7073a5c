#pragma once

// Character-level helpers on UTF-8 text: characters are Unicode scalar values, counted by their
// lead bytes (text that is not valid UTF-8 still gives an answer, never a crash).

#include <cstddef>
#include <string>
#include <string_view>

namespace velbrin {

// Unicode White_Space.
constexpr bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// How trimming reads bytes that are not well-formed UTF-8.
enum class MalformedUtf8 {
  as_bytes,         // as utf8_decode_at reads them (a stray 0x85 or 0xA0 byte, an overlong space is white)
  not_white_space,  // never white space: only well-formed, shortest-form characters are trimmed
};

// The text without Unicode white space at either end.
std::string_view trim_unicode_white_space(std::string_view text,
                                          MalformedUtf8 malformed = MalformedUtf8::as_bytes);

// The text without Unicode white space at its end.
std::string_view trim_unicode_white_space_end(std::string_view text,
                                              MalformedUtf8 malformed = MalformedUtf8::as_bytes);

// Number of characters (bytes that are not UTF-8 continuation bytes).
std::size_t utf8_char_count(std::string_view text);

// Byte offset of character `n` (the text's size when it has fewer characters).
std::size_t utf8_offset_of_char(std::string_view text, std::size_t n);

// The first character at `pos` and its byte length; a malformed byte reads as itself, length 1.
char32_t utf8_decode_at(std::string_view text, std::size_t pos, std::size_t& length);

// The character at `index`, moving `index` past it (as utf8_decode_at reads it).
inline char32_t next_utf8_character(std::string_view text, std::size_t& index) {
  std::size_t length = 1;
  const char32_t c = utf8_decode_at(text, index, length);
  index += length;
  return c;
}

}  // namespace velbrin
