#pragma once

// A native surface's rectangle in whole physical pixels, from the pane's place in logical units.

#include <cstdint>
#include <optional>

namespace velbrin::native_frame {

struct PixelRect {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A rectangle in logical units at a display scale, as whole pixels within 0..16,777,215; none when
// an input is not finite, the origin is negative, a size or the scale is not positive, or nothing
// is left after rounding.
std::optional<PixelRect> scale_rect_to_pixels(float x, float y, float width, float height, float scale);

}  // namespace velbrin::native_frame
