/*
 * Trims white space by decoding characters, and counts or locates characters by skipping
 * continuation bytes without decoding. The full trim moves forward from the start, then hands the
 * rest to the end trim, which steps back to each last character. Trimmed results are views into
 * the caller's text and must not outlive it.
 */
#include "base/unicode_text.h"

namespace velbrin {

namespace {

std::size_t shortest_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Whether the character at `pos`, `length` bytes long, is white space.
bool white_space_at(std::string_view text, std::size_t pos, std::size_t& length, MalformedUtf8 malformed) {
  const char32_t c = utf8_decode_at(text, pos, length);
  if (!is_unicode_white_space(c)) return false;
  // An overlong form is longer than its value needs: C0 A0 decodes to 0x20 with length 2, not 1,
  // so not_white_space refuses it.
  return malformed == MalformedUtf8::as_bytes || length == shortest_length(c);
}

}  // namespace

// `pos` must be inside the text: the lead byte is read unchecked.
char32_t utf8_decode_at(std::string_view text, std::size_t pos, std::size_t& length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  std::size_t n = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (n <= 1 || pos + n > text.size()) {
    length = 1;
    return lead;
  }
  // Keeps the lead's payload bits, mask 0x0F for n = 3: E3 80 80 gives 0x3, then 0xC0, then
  // 0x3000.
  char32_t c = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(pos + k) & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    c = (c << 6) | (byte(pos + k) & 0x3F);
  }
  length = n;
  return c;
}

std::string_view trim_unicode_white_space(std::string_view text, MalformedUtf8 malformed) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 0;
    if (!white_space_at(text, begin, length, malformed)) break;
    begin += length;
  }
  return trim_unicode_white_space_end(text.substr(begin), malformed);
}

std::string_view trim_unicode_white_space_end(std::string_view text, MalformedUtf8 malformed) {
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t length = 0;
    // In a space followed by a stray 0x80, `start` lands on the space, whose length of 1 stops
    // short of `end`, so nothing is cut.
    if (!white_space_at(text, start, length, malformed) || start + length != end) break;
    end = start;
  }
  return text.substr(0, end);
}

std::size_t utf8_char_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::size_t utf8_offset_of_char(std::string_view text, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == n) return i;
      ++seen;
    }
  }
  return text.size();
}

}  // namespace velbrin
