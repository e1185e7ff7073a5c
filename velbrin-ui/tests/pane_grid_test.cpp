#include "pane_state/pane_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "native_frame/scale_rect.h"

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

TEST(PaneGrid, TheGridEndsWhereTheScrollBarOverThePaneBegins) {
  struct Case {
    float start, width, inset, scale;
    int pixels;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, 600, 12, 1, 588},
      {0, 600, 12, 1.2f, 706},          // 705.6 pixels: the edge is aligned outwards
      {300.5f, 299.5f, 12, 1.2f, 346},  // from pixel 360 (360.6) to 706 (705.6)
      {0, 600, 0, 1.2f, 720},           // nothing over the pane
      {0, 600, -5, 1, 600},             // a negative inset covers nothing
      {0, 10, 12, 1, 0},                // the bar covers the whole pane
      {nan, 600, 12, 1, 0},
      {0, 600, 12, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid_widget_width(c.start, c.width, c.inset, c.scale), c.pixels)
        << c.start << " + " << c.width << " less " << c.inset << " at " << c.scale;
  }
}

TEST(PaneGrid, TheGridsDevicePixelsRoundDown) {
  struct Case {
    int widget;
    double ratio;
    float pixels;
  };
  const Case cases[] = {
      {706, 1, 706},
      {706, 2, 1412},
      {345, 1.5, 517},                       // 517.5
      {20, static_cast<double>(1.15f), 23},  // 22.9999995 in the float's own ratio
      {0, 2, 0},
      {10, -1, 0},
      {10, std::nan(""), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid_device_pixels(c.widget, c.ratio), c.pixels) << c.widget << " at " << c.ratio;
}

TEST(PaneGrid, TheColumnsFitTheNativeSurfaceBesideTheScrollBar) {
  // Panes at the places a window's splits put them, at the interface scales of a few zoom levels
  // and the device ratios of common screens, with cells of common fonts.
  struct Place {
    float x, width;
  };
  const Place places[] = {{0, 620}, {53, 1547}, {53.5f, 773.25f}, {826.75f, 773.25f}, {400.4f, 399.6f}};
  const float scales[] = {1.2f, 1.44f, 1.0f, 0.8333333f, 1.728f};
  const float ratios[] = {1, 1.25f, 1.5f, 1.75f, 2};
  const std::uint32_t cells[] = {7, 9, 10, 17, 19};
  for (const Place& place : places) {
    for (const float scale : scales) {
      for (const float ratio : ratios) {
        for (const std::uint32_t cell : cells) {
          const int grid = grid_widget_width(place.x, place.width, 12, scale);
          const std::uint16_t columns =
              grid_size_for(grid_device_pixels(grid, ratio), 500, static_cast<float>(cell), 20).columns;
          // The surface covers the grid's widget pixels, from the pane's first one, in device pixels.
          const float left = std::floor(place.x * scale);
          const std::optional<native_frame::PixelRect> surface =
              native_frame::scale_rect_to_pixels(left, 0, static_cast<float>(grid), 1, ratio);
          ASSERT_TRUE(surface);
          const std::uint32_t drawn = columns * cell;
          EXPECT_LE(drawn, surface->width) << place.x << " + " << place.width << " at " << scale << " x "
                                           << ratio << ", cells of " << cell << ": " << columns << " columns";
          // And the grid uses the room: no further whole column would fit.
          EXPECT_LT(surface->width, drawn + cell + 1) << place.x << " + " << place.width << " at " << scale
                                                      << " x " << ratio << ", cells of " << cell;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velbrin::pane_state
