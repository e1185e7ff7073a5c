/*
 * Shortens texts for display and builds comparison keys for paths. Previews are limited either in
 * bytes or in characters, and both kinds cut only at a character boundary, so a cut never leaves
 * half a character of valid UTF-8.
 */
#include "project_view/display_text.h"

#include <utf8proc.h>

#include "base/unicode_text.h"
#include "base/utf8.h"

namespace velbrin::project_view {
namespace {

constexpr std::size_t kPreviewLimit = 80;
constexpr std::size_t kPreviewKeep = 77;
constexpr std::size_t kLabelChars = 28;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view without_trailing_slashes(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string prompt_preview(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  // A "<" drops everything up to the next ">", or to the end of the text when none follows. A ">"
  // outside a tag is dropped too.
  bool in_tag = false;
  for (char c : text) {
    if (c == '>') {
      in_tag = false;
    } else if (c == '<' || in_tag) {
      in_tag = true;
    } else {
      plain.push_back(c);
    }
  }
  const std::string_view trimmed = trim_unicode_white_space(plain);
  if (trimmed.size() <= kPreviewLimit) return std::string(trimmed);
  // 77 bytes and "..." make 80. The cut moves forward to finish a character: one of four bytes
  // starting at offset 76 moves keep to 80, so the result has 83 bytes.
  std::size_t keep = kPreviewKeep;
  while (keep < trimmed.size() && is_continuation_byte(trimmed[keep])) ++keep;
  return std::string(trimmed.substr(0, keep)) + "...";
}

std::string short_label(std::string_view text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  if (utf8_char_count(trimmed) <= kLabelChars) return std::string(trimmed);
  // The ellipsis comes on top of the 28 characters, so a cut label has 29.
  return std::string(trimmed.substr(0, utf8_offset_of_char(trimmed, kLabelChars))) + "\u2026";
}

std::string short_whitespace_preview(std::string_view text) {
  std::string joined;
  bool gap = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    const bool white = is_unicode_white_space(utf8_decode_at(text, at, length));
    if (white) {
      // White space is only remembered here and written before the next visible character, so none
      // is left at either end: "  a \n b " gives "a b".
      gap = !joined.empty();
    } else {
      if (gap) joined.push_back(' ');
      gap = false;
      joined.append(text.substr(at, length));
    }
    at += length;
  }
  if (utf8_char_count(joined) <= kLabelChars) return joined;
  joined.resize(utf8_offset_of_char(joined, kLabelChars));
  return joined + "\u2026";
}

std::string path_key(std::string_view path) {
  std::string key(path);
  for (char& c : key) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // "C:\Work\" becomes "c:/work", and a path of slashes alone becomes the empty key.
  key.resize(without_trailing_slashes(key).size());
  return key;
}

std::string path_compare_key(std::string_view path) {
  std::string slashed(path);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  // Invalid bytes are replaced before the text is decoded character by character. The key is built
  // anew because a lower-cased character can take a different number of bytes.
  const std::string trimmed = utf8_lossy(without_trailing_slashes(slashed));
  std::string key;
  key.reserve(trimmed.size());
  for (std::size_t at = 0; at < trimmed.size();) {
    const char32_t c = next_utf8_character(trimmed, at);
    append_utf8(key, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
  }
  return key;
}

// The result is a view into the caller's text. "a/b//" gives "b"; separators alone give an empty
// view.
std::string_view path_last_component(std::string_view path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const std::size_t last = path.find_last_of("/\\");
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string first_nonempty_text(const std::optional<std::string>& a, const std::optional<std::string>& b,
                                const std::optional<std::string>& c) {
  for (const std::optional<std::string>* text : {&a, &b, &c}) {
    if (*text && !(*text)->empty()) return **text;
  }
  return {};
}

}  // namespace velbrin::project_view
