/*
 * Draws certain characters as coverage bitmaps of the cell's size, without consulting a font.
 * synthesize_glyph tries the star range, then the table of rectangles, then the quadrant masks,
 * and gives none if nothing matches. Rectangles and quadrants are hard-edged fills of whole
 * pixels, while the star and the backslash turn each pixel centre's distance from a shape into a
 * soft edge. Each drawing owns its Bitmap and moves the bytes out at the end.
 */
#include "synth/synthetic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace velbrin::synth {
namespace {

// Half-open pixel bounds: x1 and y1 lie just outside, so rectangles sharing an edge value neither
// overlap nor leave a gap.
struct Rect {
  uint32_t x0, y0, x1, y1;
};

struct Point {
  float x, y;
};

class Bitmap {
 public:
  Bitmap(uint32_t w, uint32_t h) : w_(w), h_(h), bytes_(size_t{w} * h * 4, 0) {}

  void fill(Rect r) {
    for (uint32_t y = r.y0; y < std::min(r.y1, h_); ++y) {
      for (uint32_t x = r.x0; x < std::min(r.x1, w_); ++x) set(x, y, 255);
    }
  }
  // Does no bounds check, so callers keep x and y inside the bitmap. Widening y first keeps the
  // offset from wrapping at 32 bits.
  void set(uint32_t x, uint32_t y, uint8_t v) { std::memset(&bytes_[(size_t{y} * w_ + x) * 4], v, 4); }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  uint32_t w_, h_;
  std::vector<uint8_t> bytes_;
};

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point closest_on_segment(Point p, Point a, Point b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  // A segment of almost no length counts as its start point, which avoids a division by zero
  // below.
  if (len2 <= 1.1920929e-7f) return a;
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f);
  return {a.x + t * dx, a.y + t * dy};
}

uint8_t coverage_byte(float coverage) {
  return static_cast<uint8_t>(std::clamp(std::round(coverage * 255.0f), 0.0f, 255.0f));
}

// Multiplying before the integer division keeps the fractions close: at H = 20, three eighths is
// 60 / 8 = 7, so U+2583 covers rows 13 to 19. Measuring the lower blocks up from H keeps them on
// the cell's bottom edge whatever the rounding.
std::optional<Rect> block_rect(char32_t c, uint32_t W, uint32_t H) {
  switch (c) {
    case 0x2580:
      return Rect{0, 0, W, H / 2};
    case 0x2581:
      return Rect{0, H - H / 8, W, H};
    case 0x2582:
      return Rect{0, H - H / 4, W, H};
    case 0x2583:
      return Rect{0, H - 3 * H / 8, W, H};
    case 0x2584:
      return Rect{0, H / 2, W, H};
    case 0x2585:
      return Rect{0, H - 5 * H / 8, W, H};
    case 0x2586:
      return Rect{0, H - 3 * H / 4, W, H};
    case 0x2587:
      return Rect{0, H - 7 * H / 8, W, H};
    case 0x2588:
      return Rect{0, 0, W, H};
    case 0x2589:
      return Rect{0, 0, 7 * W / 8, H};
    case 0x258A:
      return Rect{0, 0, 3 * W / 4, H};
    case 0x258B:
      return Rect{0, 0, 5 * W / 8, H};
    case 0x258C:
      return Rect{0, 0, W / 2, H};
    case 0x258D:
      return Rect{0, 0, 3 * W / 8, H};
    case 0x258E:
      return Rect{0, 0, W / 4, H};
    case 0x258F:
      return Rect{0, 0, W / 8, H};
    case 0x2590:
      return Rect{W / 2, 0, W, H};
    case 0x2594:
      return Rect{0, 0, W, H / 8};
    case 0x2595:
      return Rect{W - W / 8, 0, W, H};
    default:
      return std::nullopt;
  }
}

// Quadrant bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
std::optional<uint8_t> quadrant_mask(char32_t c) {
  switch (c) {
    case 0x2596:
      return 4;
    case 0x2597:
      return 8;
    case 0x2598:
      return 1;
    case 0x2599:
      return 1 | 4 | 8;
    case 0x259A:
      return 1 | 8;
    case 0x259B:
      return 1 | 2 | 4;
    case 0x259C:
      return 1 | 2 | 8;
    case 0x259D:
      return 2;
    case 0x259E:
      return 2 | 4;
    case 0x259F:
      return 2 | 4 | 8;
    default:
      return std::nullopt;
  }
}

std::vector<uint8_t> draw_star(uint32_t W, uint32_t H) {
  Bitmap bitmap(W, H);
  const float m = static_cast<float>(std::min(W, H));
  const Point c{(static_cast<float>(W) - 1.0f) * 0.5f, (static_cast<float>(H) - 1.0f) * 0.5f};
  // The extra 0.5 centres a one-pixel fade on the edge: for m = 16 the radius is 1.76 and rc is
  // 2.26, so coverage falls from 1 at distance 1.26 to 0 at 2.26.
  const float rc = std::min(std::max(0.11f * m, 1.1f), 2.0f) + 0.5f;
  const float L = std::max(0.42f * m, 1.0f);
  const float rt = std::min(std::max(0.115f * m, 1.2f), 2.2f) + 0.5f;
  const float rs = std::min(std::max(0.075f * m, 0.9f), 1.6f) + 0.5f;
  constexpr float d = 0.70710677f;
  constexpr std::array<Point, 8> dirs{{{1, 0}, {d, d}, {0, 1}, {-d, d}, {-1, 0}, {-d, -d}, {0, -1}, {d, -d}}};
  for (uint32_t y = 0; y < H; ++y) {
    for (uint32_t x = 0; x < W; ++x) {
      const Point p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      float coverage = std::clamp(rc - distance(p, c), 0.0f, 1.0f);
      for (const Point& dir : dirs) {
        const Point tip{c.x + L * dir.x, c.y + L * dir.y};
        const Point start{c.x + 0.18f * L * dir.x, c.y + 0.18f * L * dir.y};
        const Point q = closest_on_segment(p, start, tip);
        // Taking the largest coverage rather than a sum keeps the overlapping arms, tips and
        // centre from brightening one another's soft edges.
        coverage = std::max({coverage, std::clamp(rs - distance(p, q), 0.0f, 1.0f),
                             std::clamp(rt - distance(p, tip), 0.0f, 1.0f)});
      }
      bitmap.set(x, y, coverage_byte(coverage));
    }
  }
  return bitmap.take();
}

}  // namespace

std::optional<std::vector<uint8_t>> synthesize_glyph(char32_t c, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  // Every code point in this range gets the same star, since draw_star is not told which one was
  // asked for.
  if (c >= 0x2731 && c <= 0x273D) return draw_star(width, height);
  if (auto rect = block_rect(c, width, height)) {
    Bitmap bitmap(width, height);
    bitmap.fill(*rect);
    return bitmap.take();
  }
  if (auto mask = quadrant_mask(c)) {
    // An odd size gives its spare pixel to the right or lower half: width 9 splits into 4 and 5.
    const uint32_t hw = width / 2, hh = height / 2;
    Bitmap bitmap(width, height);
    if (*mask & 1) bitmap.fill({0, 0, hw, hh});
    if (*mask & 2) bitmap.fill({hw, 0, width, hh});
    if (*mask & 4) bitmap.fill({0, hh, hw, height});
    if (*mask & 8) bitmap.fill({hw, hh, width, height});
    return bitmap.take();
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> synthesize_backslash(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  Bitmap bitmap(width, height);
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  const float r = std::min(std::max(0.065f * std::min(W, H), 0.75f), 1.4f) + 0.5f;
  // Rows count downwards, so the stroke runs from near the top left to near the bottom right.
  const Point a{0.18f * W, 0.18f * H}, b{0.82f * W, 0.82f * H};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const Point p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      bitmap.set(x, y, coverage_byte(std::clamp(r - distance(p, closest_on_segment(p, a, b)), 0.0f, 1.0f)));
    }
  }
  return bitmap.take();
}

}  // namespace velbrin::synth
