/*
 * Makes text literal for a POSIX shell, either as a whole word or inside double quotes, byte by
 * byte, so that UTF-8 sequences come through unchanged.
 */
#include "remote/shell_quote.h"

namespace velbrin::remote {
namespace {

bool plain_word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("%+,-./:=@_").find(c) != std::string_view::npos;
}

}  // namespace

std::string shell_quote(std::string_view text) {
  // Empty text must become '' because an unquoted empty word would vanish from the command line.
  bool plain = !text.empty();
  for (char c : text) plain = plain && plain_word_character(c);
  if (plain) return std::string(text);
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string shell_escape_double_quoted(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '$' || c == '\\' || c == '`') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace velbrin::remote
