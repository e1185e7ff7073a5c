#pragma once

// The line a user is typing into an agent session, edited one character at a time.

#include <cstddef>
#include <string>

namespace velbrin::agent_state {

inline constexpr std::size_t kTypedLineChars = 4096;

// Ctrl+C and Ctrl+U empty the line, Backspace and Delete take its last character, CR and LF add a
// line feed, other control characters are ignored, and any other character is appended; a line
// past 4096 bytes and 4096 characters keeps its last 4096 characters.
void edit_typed_line(std::string& line, char32_t c);

}  // namespace velbrin::agent_state
