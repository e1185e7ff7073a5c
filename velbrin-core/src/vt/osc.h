#pragma once

// Operating system commands: window title, palette and default-colour queries, hyperlinks,
// clipboard writes and shell prompt marks. Malformed commands are ignored without a trace;
// replies always end with ST.

#include <optional>
#include <string>
#include <string_view>

#include "vt/screen.h"

namespace velbrin::vt {

void screen_osc_dispatch(TerminalScreen& screen, std::string_view text, bool bel_terminated);

// Lenient base64 of OSC 52: blanks and "=" skipped anywhere, leftover bits dropped; nothing when
// a character is outside the alphabet.
std::optional<std::string> decode_osc52_base64(std::string_view data);

// The reply colour of palette index 0-255: the screen's 16 colours, the 6×6×6 cube, the greys.
Rgb indexed_color(const TerminalScreen& screen, std::uint8_t index);

}  // namespace velbrin::vt
