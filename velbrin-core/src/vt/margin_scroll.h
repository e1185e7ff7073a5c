#pragma once

// Scrolling the cells between the side margins of a region, which whole-row moves cannot do.

#include <cstddef>
#include <cstdint>

#include "vt/screen.h"

namespace velbrin::vt {

// Scrolls the cells between the side margins of rows [top, bottom] by `n` (at most the height)
// rows, up or down, and blanks those opened with `blank`. Rows keep their places, so nothing goes
// to the history and no scroll is logged: the rows' damage says what changed. The cells move when
// the grid's rows are next reached, once for a whole run of such scrolls.
void scroll_between_margins(ScreenGrid& grid, std::uint16_t top, std::uint16_t bottom, std::uint16_t n,
                            bool up, const Cell& blank);

// Forgets the waiting scrolls when logical rows [first, last], about to be filled whole, hold
// their whole region: what they would move is written over. The region's extents become the full
// width, so that the fills cover whatever its storage still holds.
void drop_margin_scroll_under(ScreenGrid& grid, std::size_t first, std::size_t last);

}  // namespace velbrin::vt
