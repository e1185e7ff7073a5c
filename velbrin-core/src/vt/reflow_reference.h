#pragma once

// The re-wrap with every history row expanded into cells: the general path, which reflow_screen
// (rows re-wrapped as they are stored) must match row for row. Kept to compare the two.

#include <cstdint>

#include "vt/screen.h"

namespace velbrin::vt {

// reflow_screen with every row re-wrapped as cells.
void reflow_screen_through_cells(TerminalScreen& screen, std::uint16_t cols, std::uint16_t rows);

}  // namespace velbrin::vt
