#include "dock/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

namespace velbrin::dock {
namespace {

constexpr float kMinWeightTotal = std::numeric_limits<float>::epsilon();

float non_negative(float weight) { return weight > 0.0f ? weight : 0.0f; }

float weight_total(const Split& split) {
  float total = 0.0f;
  for (const float weight : split.weights) total += non_negative(weight);
  return std::max(total, kMinWeightTotal);
}

// Space left for the children of a split of n children once the gaps are taken.
std::int64_t space_for_children(std::int64_t extent, std::size_t n) {
  return extent - kDividerGap * static_cast<std::int64_t>(n - 1);
}

IntRect child_rect(IntRect rect, SplitAxis axis, std::int32_t start, std::int32_t end) {
  if (axis == SplitAxis::Row) return IntRect{start, rect.top, end, rect.bottom};
  return IntRect{rect.left, start, rect.right, end};
}

float along(SplitAxis axis, float x, float y) { return axis == SplitAxis::Row ? x : y; }

}  // namespace

std::int32_t saturating_round(float value) {
  if (std::isnan(value)) return 0;
  const float rounded = std::round(value);
  if (rounded >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

void layout_node(const DockTree& tree, NodeId node, IntRect rect, DockLayout& out) {
  const DockNode& found = tree.node_of(node);
  if (std::holds_alternative<Tabs>(found)) {
    out.groups.push_back(LayoutGroup{rect, node});
    return;
  }
  const auto& split = std::get<Split>(found);
  out.splits.push_back(LayoutSplit{node, rect, split.axis});
  const std::size_t n = split.children.size();
  if (n == 0) return;
  if (n == 1) {
    layout_node(tree, split.children.front(), rect, out);
    return;
  }

  const std::int32_t extent = split.axis == SplitAxis::Row ? rect.width() : rect.height();
  const auto avail = static_cast<float>(std::max<std::int64_t>(space_for_children(extent, n), 0));
  const float total = weight_total(split);

  // Each far edge follows from the cumulative weight, so rounding never drifts.
  std::int32_t start = split.axis == SplitAxis::Row ? rect.left : rect.top;
  float acc = 0.0f;
  std::int32_t prev = 0;
  for (std::size_t i = 0; i < n; ++i) {
    acc += non_negative(split.weights.at(i));
    const std::int32_t cum = saturating_round(acc / total * avail);
    const std::int32_t end = start + std::max(cum - prev, 0);
    layout_node(tree, split.children[i], child_rect(rect, split.axis, start, end), out);
    if (i + 1 < n) {
      out.dividers.push_back(
          LayoutDivider{node, i, child_rect(rect, split.axis, end, end + kDividerGap), split.axis});
      start = end + kDividerGap;
    }
    prev = cum;
  }
}

DockLayout layout_tree(const DockTree& tree, IntRect rect) {
  DockLayout layout;
  layout_node(tree, tree.root, rect, layout);
  return layout;
}

std::optional<LayoutSplit> split_rect(const DockTree& tree, NodeId split, IntRect rect) {
  const DockLayout layout = layout_tree(tree, rect);
  const auto found = std::find_if(layout.splits.begin(), layout.splits.end(),
                                  [&](const LayoutSplit& entry) { return entry.node == split; });
  if (found == layout.splits.end()) return std::nullopt;
  return *found;
}

std::optional<LayoutGroup> group_at(const DockLayout& layout, std::int32_t x, std::int32_t y) {
  const auto found = std::find_if(layout.groups.begin(), layout.groups.end(),
                                  [&](const LayoutGroup& group) { return group.rect.contains(x, y); });
  if (found == layout.groups.end()) return std::nullopt;
  return *found;
}

bool resize_divider(DockTree& tree, NodeId split, std::size_t index, float delta, std::int32_t extent) {
  const auto* node = std::get_if<Split>(&tree.node_of(split));
  if (!node) return false;
  const std::size_t n = node->children.size();
  if (index + 1 >= n) return false;
  const std::int64_t avail_px = space_for_children(extent, n);
  if (avail_px <= 0) return false;

  const auto avail = static_cast<float>(avail_px);
  const float total = weight_total(*node);
  const std::span<float> weights = tree.split_weights(split);
  if (weights.size() < n) throw std::out_of_range("split has fewer weights than children");
  const float a = non_negative(weights[index]);
  const float b = non_negative(weights[index + 1]);
  const float pair = a + b;
  const float pair_px = pair / total * avail;
  if (pair_px < 2 * kMinDividerSide) return false;

  const float first_px = std::clamp(a / total * avail + delta, kMinDividerSide, pair_px - kMinDividerSide);
  weights[index] = pair / pair_px * first_px;
  weights[index + 1] = pair / pair_px * (pair_px - first_px);
  return true;
}

std::vector<std::uint16_t> view_shares(const Split& split) {
  const float total = weight_total(split);
  std::vector<std::uint16_t> shares;
  shares.reserve(split.weights.size());
  for (const float weight : split.weights) {
    const std::int32_t share = std::clamp(saturating_round(non_negative(weight) / total * 1000.0f), 0, 65535);
    shares.push_back(static_cast<std::uint16_t>(share == 0 ? 1 : share));
  }
  return shares;
}

std::optional<NodeId> neighbour_group(const DockTree& tree, NodeId from, SplitAxis axis, bool forward) {
  NodeId current = from;
  while (const std::optional<NodeId> parent = tree.parent_of(current)) {
    const auto* split = std::get_if<Split>(&tree.node_of(*parent));
    if (split && split->axis == axis) {
      const auto& children = split->children;
      const auto at = std::find(children.begin(), children.end(), current);
      if (at != children.end()) {
        const auto j = static_cast<std::size_t>(at - children.begin());
        if (forward && j + 1 < children.size()) return tree.first_leaf(children[j + 1]);
        if (!forward && j > 0) return tree.last_leaf(children[j - 1]);
      }
    }
    current = *parent;
  }
  return std::nullopt;
}

DividerDrag start_divider_drag(NodeId split, std::size_t index, SplitAxis axis, float pointer_x,
                               float pointer_y) {
  return DividerDrag{split, index, axis, along(axis, pointer_x, pointer_y)};
}

bool drag_divider(DockTree& tree, DividerDrag& drag, IntRect area, float pointer_x, float pointer_y) {
  const float position = along(drag.axis, pointer_x, pointer_y);
  const float delta = position - drag.origin;
  if (delta == 0.0f) return false;
  const std::optional<LayoutSplit> rect = split_rect(tree, drag.split, area);
  const std::int32_t extent =
      !rect ? 0 : (drag.axis == SplitAxis::Row ? rect->rect.width() : rect->rect.height());
  if (!resize_divider(tree, drag.split, drag.index, delta, extent)) return false;
  drag.origin = position;
  return true;
}

}  // namespace velbrin::dock
