/*
 * Escapes a text byte by byte between two quotes, so an empty text gives just the quotes.
 */
#include "base/debug_literal.h"

#include <fmt/format.h>

namespace velbrin {

std::string debug_literal(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          // Bytes from 0x80 up pass unchanged, keeping UTF-8 sequences whole; as signed chars they
          // would compare below 0x20.
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace velbrin
