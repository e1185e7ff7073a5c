#pragma once

// A text as a quoted debug literal: quotes and backslashes escaped, \n \r \t by name, every other
// control character (and DEL) as \u{hex}. Error texts that show outside input use it, so a
// stray control character never reaches a log or a terminal as it is.

#include <string>
#include <string_view>

namespace velbrin {

std::string debug_literal(std::string_view text);

}  // namespace velbrin
