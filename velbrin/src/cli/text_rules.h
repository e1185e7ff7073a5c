#pragma once

// Small checks on command-line values.

#include <string_view>

namespace velbrin::cli {

// The text with leading and trailing Unicode white space removed (input must be valid UTF-8).
std::string_view trim_unicode_whitespace(std::string_view text);

// An absolute platform path (a leading root separator on this system).
bool is_absolute_path(std::string_view path);

}  // namespace velbrin::cli
