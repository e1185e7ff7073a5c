#pragma once

// Quoting of values placed into command lines that a remote POSIX shell reads.

#include <string>
#include <string_view>

namespace velbrin::remote {

// One shell word: kept as it is when made only of letters, digits and % + , - . / : = @ _,
// otherwise single-quoted with each ' written as '\''.
std::string shell_quote(std::string_view text);

// For use inside double quotes: a backslash before each ", $, \ and `.
std::string shell_escape_double_quoted(std::string_view text);

}  // namespace velbrin::remote
