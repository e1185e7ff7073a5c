/*
 * Checks, from one table, how scale_rect_to_pixels turns a float rectangle and a scale into whole
 * pixels, or into nothing when the input cannot be drawn.
 */
#include "native_frame/scale_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace velbrin::native_frame {
namespace {

TEST(ScaleRectToPixels, ScalesRoundsClampsAndRefuses) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y, width, height, scale;
    std::optional<PixelRect> pixels;
  };
  // Edges are rounded, not sizes: y 0.6 and height 10 give edges 0.6 and 10.6, so 1 and 11, height
  // 10. Edges past 16'777'215 are cut there: 16'777'000 plus 1'000 ends beyond it, which leaves a
  // width of 215.
  const Case cases[] = {
      {10, 20, 300, 200, 1, PixelRect{10, 20, 300, 200}},
      {10, 20, 300, 200, 1.5F, PixelRect{15, 30, 450, 300}},
      {0, 0, 100, 50, 1.5F, PixelRect{0, 0, 150, 75}},
      {0.4F, 0.6F, 10, 10, 1, PixelRect{0, 1, 10, 10}},
      {0.5F, 0.5F, 1, 1, 1, PixelRect{1, 1, 1, 1}},  // halves round away from zero
      {10.2F, 0, 0.2F, 10, 1, std::nullopt},         // both edges round to 10
      {0, 0, 0, 10, 1, std::nullopt},
      {-1, 0, 10, 10, 1, std::nullopt},
      {0, 0, 10, 10, 0, std::nullopt},
      {0, 0, 10, 10, -2, std::nullopt},
      {0, 0, 10, nan, 1, std::nullopt},
      {0, 0, inf, 10, 1, std::nullopt},
      {0, 0, 10, 10, inf, std::nullopt},
      {16'777'000, 0, 1'000, 10, 1, PixelRect{16'777'000, 0, 215, 10}},
      {0, 0, 1e9F, 10, 1, PixelRect{0, 0, 16'777'215, 10}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scale_rect_to_pixels(c.x, c.y, c.width, c.height, c.scale), c.pixels)
        << c.x << " " << c.y << " " << c.width << " " << c.height << " at " << c.scale;
}

}  // namespace
}  // namespace velbrin::native_frame
