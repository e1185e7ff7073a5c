#pragma once

// The terminal grid a pane's rectangle holds, and the scale that fits a screen of another size
// into it (for a pane that shows a screen sized elsewhere).

#include <cstdint>

#include "pane_state/pane_view_state.h"

namespace velbrin::pane_state {

// Whole cells in each direction, at least one; 1 x 1 without a positive cell size.
GridSize grid_size_for(float width, float height, float cell_width, float cell_height);

// Widget pixels across the grid of a pane placed at [start, start + width) units, `scale` pixels
// a unit, whose right `inset` units lie under something drawn over it (its scroll bar): from the
// pane's first pixel to the last one the cover leaves free, with the edges aligned as a child
// widget's are. Both the cell count and the native surface's rectangle are taken from it.
int grid_widget_width(float start, float width, float inset, float scale);

// Device pixels of `widget` pixels at `ratio` device pixels a widget pixel, rounded down (within a
// hair, so that the float and double forms of one ratio agree): a rectangle of that many widget
// pixels holds at least this many device pixels wherever its edges fall.
float grid_device_pixels(int widget, double ratio);

// With `fit_to_pane`: the factor that shrinks or grows the screen's grid to the pane (a hair
// under the exact ratio so that the last row still fits); otherwise, or when nothing is known, 1.
float content_scale(bool fit_to_pane, float width, float height, float cell_width, float cell_height,
                    std::uint16_t screen_columns, std::uint16_t screen_rows);

// The cell size as drawn, the grid it gives in the pane, and the screen rows above that grid.
struct FittedGrid {
  float cell_width = 1;
  float cell_height = 1;
  GridSize grid;
  std::uint32_t rows_hidden_above = 0;
};

// Where the input method's candidate window goes: the rectangle of the anchor cell inside a pane
// of `width` × `height`, kept inside the pane.
struct CellRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};
CellRect input_method_rect(CellPosition anchor, float cell_width, float cell_height, float width,
                           float height, std::uint32_t rows_hidden_above);

FittedGrid fitted_grid(bool fit_to_pane, float width, float height, float cell_width, float cell_height,
                       std::uint16_t screen_columns, std::uint16_t screen_rows);

}  // namespace velbrin::pane_state
