#include "dock/drop_target.h"

#include <algorithm>

namespace velbrin::dock {
namespace {

constexpr float kEdgeShare = 0.3f;

DropIntoTabs tab_bar_target(std::span<const std::int32_t> ends, std::int32_t rx) {
  if (ends.empty() || rx < ends.front() / 2) return DropIntoTabs{0};
  for (std::size_t i = 1; i < ends.size(); ++i) {
    const std::int64_t centre = (static_cast<std::int64_t>(ends[i - 1]) + ends[i]) / 2;
    if (rx < centre) return DropIntoTabs{i};
  }
  return DropIntoTabs{ends.size()};
}

}  // namespace

std::optional<DropTarget> drop_target(IntRect group, std::span<const std::int32_t> tab_ends,
                                      std::int32_t tab_bar_height, std::int32_t x, std::int32_t y) {
  if (!group.contains(x, y)) return std::nullopt;
  const std::int32_t body_top = group.top + tab_bar_height;
  const std::int32_t rx = x - group.left;
  if (y < body_top) return tab_bar_target(tab_ends, rx);

  const std::int32_t w = std::max(group.width(), 1);
  const std::int32_t h = std::max(group.bottom - body_top, 1);
  const std::int32_t ry = y - body_top;
  const std::int32_t ex = saturating_round(static_cast<float>(w) * kEdgeShare);
  const std::int32_t ey = saturating_round(static_cast<float>(h) * kEdgeShare);
  const DropIntoTabs append{tab_ends.size()};

  const std::int32_t box_left = (w - ex) / 2;
  const std::int32_t box_top = (h - ey) / 2;
  const bool in_centre_box = rx >= box_left && rx < box_left + ex && ry >= box_top && ry < box_top + ey;
  if (in_centre_box) return append;
  if (ry < ey) return DropSplit{SplitDirection::Up};
  if (ry >= h - ey) return DropSplit{SplitDirection::Down};
  if (rx < ex) return DropSplit{SplitDirection::Left};
  if (rx < w - ex) return append;
  return DropSplit{SplitDirection::Right};
}

}  // namespace velbrin::dock
