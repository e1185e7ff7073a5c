#include "pane_state/pane_grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace velbrin::pane_state {
namespace {

TEST(PaneGrid, GridSizeTable) {
  struct Case {
    float width, height, cell_width, cell_height;
    GridSize grid;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {105, 39.9f, 10, 10, {10, 3}},                                      // 10.5 x 3.99 cells
      {0, 0, 10, 20, {1, 1}},                                             // no room still gives one cell
      {100, 100, 0, 20, {1, 1}},                                          // no cell size
      {100, 100, -3, 20, {1, 1}},    {1e9f, 1e9f, 1, 1, {65535, 65535}},  // capped
      {nan, 50, 10, 10, {1, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid_size_for(c.width, c.height, c.cell_width, c.cell_height), c.grid)
        << c.width << "x" << c.height << " / " << c.cell_width << "x" << c.cell_height;
  }
}

TEST(PaneGrid, FittingAScreenIntoThePane) {
  // Not fitted: the cell size as given.
  FittedGrid plain = fitted_grid(false, 200, 100, 10, 20, 40, 10);
  EXPECT_EQ(plain.grid, (GridSize{20, 5}));
  EXPECT_EQ(plain.rows_hidden_above, 0u);
  EXPECT_FLOAT_EQ(plain.cell_width, 10);

  // A 40 x 10 screen in a 200 x 100 pane: half size, every row fits.
  FittedGrid half = fitted_grid(true, 200, 100, 10, 20, 40, 10);
  EXPECT_NEAR(half.cell_width, 5, 1e-4);
  EXPECT_NEAR(half.cell_height, 10, 1e-4);
  EXPECT_EQ(half.grid, (GridSize{40, 10}));
  EXPECT_EQ(half.rows_hidden_above, 0u);

  // The narrower direction decides; the other gets room to spare.
  FittedGrid wide = fitted_grid(true, 200, 100, 10, 20, 40, 2);
  EXPECT_EQ(wide.grid, (GridSize{40, 10}));
  EXPECT_EQ(wide.rows_hidden_above, 0u);

  // A screen that already fits exactly is not scaled.
  EXPECT_FLOAT_EQ(content_scale(true, 200, 200, 10, 20, 20, 10), 1.0f);

  // When no usable scale comes out, the rows that do not fit are hidden above.
  FittedGrid unscaled = fitted_grid(true, 200, 100, 3e38f, 20, 1000, 10);
  EXPECT_EQ(unscaled.grid, (GridSize{1, 5}));
  EXPECT_EQ(unscaled.rows_hidden_above, 5u);

  EXPECT_FLOAT_EQ(content_scale(true, 200, 100, 10, 20, 0, 10), 1.0f);
  EXPECT_FLOAT_EQ(content_scale(true, 0, 100, 10, 20, 20, 10), 1.0f);
}

TEST(PaneGrid, TheInputMethodsRectangleIsTheAnchorCellKeptInsideThePane) {
  struct Case {
    CellPosition anchor;
    std::uint32_t hidden;
    CellRect rect;
  };
  // Cells of 10 × 20 in a pane of 100 × 100.
  for (const Case& c : {Case{{2, 3}, 0, {30, 40, 10, 20}}, Case{{2, 3}, 1, {30, 20, 10, 20}},
                        Case{{1, 0}, 4, {0, 0, 10, 20}}, Case{{9, 50}, 0, {90, 80, 10, 20}}}) {
    EXPECT_EQ(input_method_rect(c.anchor, 10, 20, 100, 100, c.hidden), c.rect)
        << c.anchor.row << "," << c.anchor.column << " hidden " << c.hidden;
  }
  EXPECT_EQ(input_method_rect({3, 3}, 10, 20, 5, 5, 0), (CellRect{0, 0, 10, 20}))
      << "a pane smaller than a cell";
}

}  // namespace
}  // namespace velbrin::pane_state
