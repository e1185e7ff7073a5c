#pragma once

// The per-start secret of the session host: 32 bytes from the system's random generator as 64
// lowercase hexadecimal digits. It is kept in memory and in the descriptor only, never logged.

#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::session_host {

inline constexpr std::size_t kTokenBytes = 32;

// Fails with the generator's error text.
expected<std::string, std::string> draw_host_token();

// Equal length and equal bytes, in a time that does not depend on where the texts differ.
bool tokens_equal(std::string_view given, std::string_view expected);

}  // namespace velbrin::session_host
