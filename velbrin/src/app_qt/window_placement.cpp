/*
 * Works out which screen area a window belongs in, and a size and position that fit an area;
 * nothing is kept between calls.
 */
#include "app_qt/window_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velbrin::app_qt {
namespace {

// How far the point lies outside the area on one axis; 0 inside it.
std::int64_t outside_by(int value, int low, int high) {
  if (value < low) return static_cast<std::int64_t>(low) - value;
  if (value > high) return static_cast<std::int64_t>(value) - high;
  return 0;
}

}  // namespace

QSize least_shown_size(float shortest, float scale, const QSize& area) {
  if (!(shortest > 0) || !(scale > 0)) return {};
  // Float rounding can leave the product a pixel short, so the loop checks by dividing back. 100
  // units at 1.25 give 125, which divides back to 100 and needs no step.
  int side = static_cast<int>(std::ceil(shortest * scale));
  while (static_cast<float>(side) / scale < shortest) ++side;
  const QSize least(side, side);
  return area.isEmpty() ? least : least.boundedTo(area);
}

WindowPlacement fit_on_screen(WindowPlacement wanted, const QRect& area) {
  if (area.isEmpty()) return wanted;
  // Shrinking comes first: it keeps the upper bounds below from falling under the lower ones,
  // which std::clamp requires. In an area 1920 wide from 0, a window 800 wide wanted at 1500 moves
  // to 1120.
  WindowPlacement placed{wanted.size.boundedTo(area.size()), std::nullopt};
  if (wanted.position) {
    const int x =
        std::clamp(wanted.position->x(), area.left(), area.left() + area.width() - placed.size.width());
    const int y =
        std::clamp(wanted.position->y(), area.top(), area.top() + area.height() - placed.size.height());
    placed.position = QPoint(x, y);
  }
  return placed;
}

std::optional<std::size_t> nearest_area(const QPoint& point, std::span<const QRect> areas) {
  std::optional<std::size_t> nearest;
  std::int64_t nearest_distance = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const QRect& area = areas[i];
    // QRect's right() and bottom() are the last pixels inside, matching outside_by's inclusive
    // bounds.
    const std::int64_t dx = outside_by(point.x(), area.left(), area.right());
    const std::int64_t dy = outside_by(point.y(), area.top(), area.bottom());
    const std::int64_t distance = dx * dx + dy * dy;
    // Strictly less, so the earlier area wins a tie.
    if (!nearest || distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}

QRect area_for_window(const std::optional<QPoint>& position, std::span<const QRect> areas,
                      const QRect& primary) {
  if (!position) return primary;
  const std::optional<std::size_t> index = nearest_area(*position, areas);
  return index ? areas[*index] : primary;
}

}  // namespace velbrin::app_qt
