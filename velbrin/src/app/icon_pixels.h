#pragma once

// Premultiplied RGBA to straight alpha, as window icons want it.

#include <cstdint>
#include <vector>

namespace velbrin::app {

// Per pixel with alpha a: colours become 0 when a is 0, stay when a is 255, else
// min(255, (c * 255 + a / 2) / a).
void unpremultiply_rgba(std::vector<std::uint8_t>& rgba);

}  // namespace velbrin::app
