#pragma once

namespace velbrin::view {

// Fractions of an area's width and height.
struct RelativeRect {
  float x = 0;
  float y = 0;
  float width = 1;
  float height = 1;
  friend bool operator==(const RelativeRect&, const RelativeRect&) = default;
};

}  // namespace velbrin::view
