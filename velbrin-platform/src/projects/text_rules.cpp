#include "projects/text_rules.h"

#include <utf8proc.h>

#include "base/unicode_text.h"

namespace velbrin::projects {
namespace {

// The code point at `pos` and its length; invalid bytes read as one non-space unit.
std::pair<utf8proc_int32_t, std::size_t> decode(std::string_view text, std::size_t pos) {
  utf8proc_int32_t c = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                            static_cast<utf8proc_ssize_t>(text.size() - pos), &c);
  if (n <= 0) return {-1, 1};
  return {c, static_cast<std::size_t>(n)};
}

}  // namespace

bool is_blank(std::string_view text) {
  return trim_unicode_white_space(text, MalformedUtf8::not_white_space).empty();
}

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
