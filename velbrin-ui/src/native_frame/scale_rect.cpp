/*
 * Turns a logical rectangle into whole pixels by scaling and rounding its four edges and taking
 * the size as their difference.
 */
#include "native_frame/scale_rect.h"

#include <algorithm>
#include <cmath>

namespace velbrin::native_frame {
namespace {

// The largest integer a 32-bit float holds exactly.
constexpr float kPixelLimit = 16'777'215.0F;

}  // namespace

std::optional<PixelRect> scale_rect_to_pixels(float x, float y, float width, float height, float scale) {
  for (float value : {x, y, width, height, scale})
    if (!std::isfinite(value)) return std::nullopt;
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || scale <= 0) return std::nullopt;
  // The clamp also brings a product that overflowed to infinity back into the range of the integer
  // cast.
  const auto pixel = [](float value) { return std::clamp(std::round(value), 0.0F, kPixelLimit); };
  const float left = pixel(x * scale);
  const float top = pixel(y * scale);
  // Rounding the far edge rather than the size keeps adjoining rectangles together: x 1 and width
  // 1 at scale 1.5 give edges 2 and 3, so width 1.
  const float right = pixel((x + width) * scale);
  const float bottom = pixel((y + height) * scale);
  if (left >= right || top >= bottom) return std::nullopt;
  return PixelRect{static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                   static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top)};
}

}  // namespace velbrin::native_frame
