#include "projects/text_rules.h"

#include <utf8proc.h>

namespace velbrin::projects {
namespace {

bool is_white_space(utf8proc_int32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The code point at `pos` and its length; invalid bytes read as one non-space unit.
std::pair<utf8proc_int32_t, std::size_t> decode(std::string_view text, std::size_t pos) {
  utf8proc_int32_t c = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                            static_cast<utf8proc_ssize_t>(text.size() - pos), &c);
  if (n <= 0) return {-1, 1};
  return {c, static_cast<std::size_t>(n)};
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto [c, n] = decode(text, begin);
    if (!is_white_space(c)) break;
    begin += n;
  }
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    auto [c, n] = decode(text, pos);
    pos += n;
    if (!is_white_space(c)) end = pos;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

std::string lowercase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    auto [c, n] = decode(text, pos);
    if (c < 0) {
      out.append(text.substr(pos, n));
    } else if (c == 0x130) {
      out += "i\xCC\x87";  // the one letter whose full lower case is two code points
    } else {
      utf8proc_uint8_t buffer[4];
      auto len = utf8proc_encode_char(utf8proc_tolower(c), buffer);
      out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(len));
    }
    pos += n;
  }
  return out;
}

}  // namespace velbrin::projects
