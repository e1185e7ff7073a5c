#pragma once

#include <cmath>

namespace velbrin::element {

// The whole pixels [low, high) that [start, start + length) units cover at `scale` pixels a unit:
// the edges aligned outwards, as a child widget is placed.
struct PixelSpan {
  int low = 0;
  int high = 0;
  int length() const { return high - low; }
};

inline PixelSpan pixel_span(float start, float length, float scale) {
  const double low = static_cast<double>(start * scale);
  return {static_cast<int>(std::floor(low)),
          static_cast<int>(std::ceil(low + static_cast<double>(length * scale)))};
}

}  // namespace velbrin::element
