#pragma once

// Small checks on command-line values.

#include <string_view>

namespace velbrin::cli {

// The text with leading and trailing Unicode white space removed (input must be valid UTF-8).
std::string_view trim_unicode_whitespace(std::string_view text);

// An absolute platform path (a leading root separator on this system).
bool is_absolute_path(std::string_view path);

// A Manager ID: "manager-" then more, 9 to 128 bytes, each [a-z0-9_-].
bool is_manager_id(std::string_view text);

}  // namespace velbrin::cli
