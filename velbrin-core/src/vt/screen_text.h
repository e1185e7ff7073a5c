#pragma once

// Plain text of what a terminal shows, for the checks that read its screen. Active grid only;
// the history is never read. The caller holds the screen's lock.

#include <cstdint>
#include <string>
#include <string_view>

#include "vt/screen.h"

namespace velbrin::vt {

// One visible row as UTF-8: right halves of wide characters skipped, trailing spaces removed.
std::string screen_row_text(const TerminalScreen& screen, std::uint16_t row);

// Whether some visible row holds the needle, ASCII letters compared without case. Rows are
// searched one by one, so text split across two rows is not found.
bool screen_contains_text(const TerminalScreen& screen, std::string_view needle);

}  // namespace velbrin::vt
