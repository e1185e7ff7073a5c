#pragma once

// Chinese for interface texts built around a value ("3 running", "Connect to build-box",
// "Version 1.4.2 is available."): fixed English shapes recognised by prefix, suffix or
// separator and rebuilt around the same value bytes.

#include <string>
#include <string_view>

namespace velbrin::ui_text {

// The first matching rule's result, or the text itself (moved) when none matches.
std::string translate_dynamic_ui_text(std::string text);

// One " · "-separated piece of an agent summary line ("3 agents", "1 running").
std::string translate_agent_count_piece(std::string_view piece);

}  // namespace velbrin::ui_text
