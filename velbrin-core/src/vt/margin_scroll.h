#pragma once

// Scrolling the cells between the side margins of a region, which whole-row moves cannot do.

#include <cstdint>

#include "vt/screen.h"

namespace velbrin::vt {

// Scrolls the cells between the side margins of rows [top, bottom] by `n` (at most the height)
// rows, up or down, and blanks those opened with `blank`. Rows keep their places, so nothing goes
// to the history and no scroll is logged: the rows' damage says what changed. The cells move when
// the grid's rows are next reached, once for a whole run of such scrolls.
void scroll_between_margins(ScreenGrid& grid, std::uint16_t top, std::uint16_t bottom, std::uint16_t n,
                            bool up, const Cell& blank);

}  // namespace velbrin::vt
