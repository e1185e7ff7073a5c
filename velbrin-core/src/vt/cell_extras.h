#pragma once

// Adding to a screen's tables of clusters and underline colours, and freeing the entries no cell
// of its grids and histories refers to any more.

#include <cstdint>
#include <string_view>

#include "vt/screen.h"

namespace velbrin::vt {

// Frees the cluster entries and underline colour slots that no cell refers to.
void collect_cell_extras(TerminalScreen& screen);

// The character of a cell holding the cluster `points`.
std::uint32_t intern_cluster(TerminalScreen& screen, std::u32string_view points);

// The slot of `color` (0 for the default colour, or when every slot stays in use).
std::uint8_t add_underline_color(TerminalScreen& screen, const Color& color);

// The slot of the pen's underline colour for the cells it writes.
inline std::uint8_t underline_slot(TerminalScreen& screen, const Pen& pen) {
  if (pen.underline_color.kind == ColorKind::Default) return 0;
  return add_underline_color(screen, pen.underline_color);
}

}  // namespace velbrin::vt
