/*
 * Converts between UTF-8 and code points, splits and trims text, and lowers its case. Decoding
 * does not fail on bad input: it puts U+FFFD in its place and moves on by at least one byte, so
 * the scan ends. Word splitting decodes one character at a time through the same decoder, while
 * the ASCII helpers look at single bytes. Splitting and trimming return views into the caller's
 * text, which must outlive them.
 */
#include "textutil/utf32.h"

#include <utf8proc.h>
#include <algorithm>

#include "base/unicode_text.h"

namespace velbrin::textutil {

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  // A byte yields at most one code point, so this is enough room for any input.
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < n) {
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    std::size_t len = 0;
    char32_t value = 0;
    char32_t min = 0;
    // C0, C1, F5 and up, and stray continuation bytes match no branch: len stays 0 and the byte is
    // replaced alone.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      value = b0 & 0x1F;
      min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      value = b0 & 0x0F;
      min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      value = b0 & 0x07;
      min = 0x10000;
    }
    std::size_t used = 1;
    bool ok = len != 0;
    while (ok && used < len) {
      if (i + used >= n || (byte(i + used) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      value = (value << 6) | (byte(i + used) & 0x3F);
      ++used;
    }
    // Rejects overlong forms (E0 80 80 gives 0, below 0x800), surrogates (ED A0 80 gives 0xD800)
    // and values past the Unicode range (F4 90 80 80 gives 0x110000).
    if (ok && (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) {
      ok = false;
    }
    out.push_back(ok ? value : U'\uFFFD');
    // A broken sequence resumes at the byte that broke it: E2 82 41 gives one U+FFFD, then "A".
    i += ok ? len : std::max<std::size_t>(1, used);
  }
  return out;
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t ch : text) append_utf8(out, ch);
  return out;
}

namespace {

// The length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The character at byte `pos` and its byte length; ill-formed bytes count one each.
std::pair<char32_t, std::size_t> char_at(std::string_view text, std::size_t pos) {
  // The length is cut at the end of the text, so a truncated last sequence stays in bounds; pos
  // must be below text.size().
  const std::size_t len = std::min(sequence_length(static_cast<unsigned char>(text[pos])), text.size() - pos);
  const std::u32string decoded = decode_utf8(text.substr(pos, len));
  if (decoded.size() == 1) return {decoded[0], len};
  return {U'\uFFFD', 1};
}

}  // namespace

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  std::size_t word_start = std::string_view::npos;
  while (pos < text.size()) {
    const auto [ch, len] = char_at(text, pos);
    if (is_unicode_white_space(ch)) {
      if (word_start != std::string_view::npos) words.push_back(text.substr(word_start, pos - word_start));
      word_start = std::string_view::npos;
    } else if (word_start == std::string_view::npos) {
      word_start = pos;
    }
    pos += len;
  }
  // The last word has no white space after it to close it in the loop.
  if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
  return words;
}

std::u32string lowercase_chars(std::string_view text) {
  constexpr char32_t kCapitalIWithDot = 0x0130;
  constexpr char32_t kCombiningDotAbove = 0x0307;
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = next_utf8_character(text, i);
    // The one unconditional lower-case mapping to more than one character.
    if (c == kCapitalIWithDot) {
      out.push_back(U'i');
      out.push_back(kCombiningDotAbove);
    } else {
      // utf8proc_tolower returns a single code point, hence the separate branch above.
      out.push_back(static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
    }
  }
  return out;
}

namespace {

// Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 sequences stay intact.
char ascii_lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), ascii_lower_char);
  return out;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, ascii_lower_char, ascii_lower_char);
}

std::string_view trim_ascii_white_space(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const auto first = text.find_first_not_of(kSpace);
  // Blank text must leave here: substr would throw with npos as its start.
  if (first == std::string_view::npos) return {};
  // For " ab " first is 1 and the last match 2, so two characters are kept.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace velbrin::textutil
