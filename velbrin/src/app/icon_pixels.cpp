/*
 * Rewrites the buffer in place, four bytes to a pixel; one to three trailing bytes stay untouched.
 */
#include "app/icon_pixels.h"

#include <algorithm>

namespace velbrin::app {

void unpremultiply_rgba(std::vector<std::uint8_t>& rgba) {
  for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
    const unsigned alpha = rgba[at + 3];
    if (alpha == 255) continue;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      const unsigned value = rgba[at + channel];
      // With alpha 128, 64 becomes (64 * 255 + 64) / 128 = 128; a colour above its alpha is capped
      // at 255.
      rgba[at + channel] =
          alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (value * 255 + alpha / 2) / alpha));
    }
  }
}

}  // namespace velbrin::app
