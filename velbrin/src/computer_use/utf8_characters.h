#pragma once

#include <string>
#include <string_view>

namespace velbrin::computer_use {

// The characters of UTF-8 text; each ill-formed byte becomes U+FFFD.
std::u32string utf8_characters(std::string_view text);

}  // namespace velbrin::computer_use
