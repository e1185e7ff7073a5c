#pragma once

// The screen's hyperlink table as OSC 8 fills it: entries found by id through the index, and,
// once the table is full, entries that no cell shows any more given to new links.

#include <cstdint>
#include <string_view>

#include "vt/screen.h"

namespace velbrin::vt {

// The entry (1-based) whose id is `id`, or 0.
std::uint32_t find_hyperlink_id(TerminalScreen& screen, std::string_view id);

// Stores a link (`id` empty for none) and returns its entry (1-based), or 0 when the table holds
// kMaxHyperlinks entries that are all still shown.
std::uint32_t add_hyperlink(TerminalScreen& screen, std::string_view id, std::string_view uri);

// Forgets the index after the table was emptied or replaced as a whole.
void reset_hyperlink_index(TerminalScreen& screen);

}  // namespace velbrin::vt
