#pragma once

// Plain geometry of the element tree: points, sizes, rectangles, paddings, lengths and alignment.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velbrin::element {

inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  // Half-open: the right and bottom edges are outside.
  bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  Rect intersect(const Rect& other) const {
    const float left = std::max(x, other.x);
    const float top = std::max(y, other.y);
    const float right = std::min(x + width, other.x + other.width);
    const float bottom = std::min(y + height, other.y + other.height);
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Top, right, bottom, left.
struct Padding {
  float top = 0;
  float right = 0;
  float bottom = 0;
  float left = 0;

  static constexpr Padding all(float v) { return {v, v, v, v}; }
  static constexpr Padding symmetric(float vertical, float horizontal) {
    return {vertical, horizontal, vertical, horizontal};
  }
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  friend bool operator==(const Padding&, const Padding&) = default;
};

// How a node claims space along one axis.
struct Length {
  enum class Kind : std::uint8_t { shrink, fill, fill_portion, fixed };
  Kind kind = Kind::shrink;
  std::uint16_t portion = 1;  // share of the free space for fill and fill_portion
  float value = 0;            // size for fixed

  static constexpr Length shrink() { return {}; }
  static constexpr Length fill() { return {Kind::fill, 1, 0}; }
  static constexpr Length fill_portion(std::uint16_t p) { return {Kind::fill_portion, p, 0}; }
  static constexpr Length fixed(float v) { return {Kind::fixed, 0, v}; }

  bool is_fill() const { return kind == Kind::fill || kind == Kind::fill_portion; }
  std::uint16_t fill_share() const { return is_fill() ? portion : 0; }
  friend bool operator==(const Length&, const Length&) = default;
};

enum class Align : std::uint8_t { start, center, end };

enum class Axis : std::uint8_t { horizontal, vertical };

}  // namespace velbrin::element
