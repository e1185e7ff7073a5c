#include "agent_state/typed_line.h"

#include "base/unicode_text.h"
#include "base/utf8.h"

namespace velbrin::agent_state {
namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

void drop_last_character(std::string& line) {
  while (!line.empty()) {
    const char last = line.back();
    line.pop_back();
    if (!is_continuation(last)) return;
  }
}

}  // namespace

void edit_typed_line(std::string& line, char32_t c) {
  switch (c) {
    case 0x03:
    case 0x15:
      line.clear();
      return;
    case 0x08:
    case 0x7F:
      drop_last_character(line);
      return;
    case 0x0A:
    case 0x0D:
      line.push_back('\n');
      return;
    default:
      break;
  }
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return;
  append_utf8(line, c);
  if (line.size() <= kTypedLineChars) return;
  const std::size_t characters = utf8_char_count(line);
  if (characters > kTypedLineChars) line.erase(0, utf8_offset_of_char(line, characters - kTypedLineChars));
}

}  // namespace velbrin::agent_state
