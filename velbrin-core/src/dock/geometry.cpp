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

// Raises the children that `wanted` (pixels) gives less than their least extent to it, taking
// the room from the others in proportion to their weights; returns whether any was raised.
// `wanted` sums to `avail`, and so does the result; the least extents must fit.
bool raise_to_least(std::span<float> wanted, std::span<const float> least, std::span<const float> weights,
                    float avail) {
  const std::size_t n = wanted.size();
  std::vector<bool> held(n, false);
  bool raised = false;
  for (bool changed = true; changed;) {
    changed = false;
    float free_room = avail;
    float free_weight = 0.0f;
    std::size_t free_count = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (held[i]) {
        free_room -= least[i];
      } else {
        free_weight += weights[i];
        ++free_count;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (held[i]) continue;
      wanted[i] = free_weight > 0.0f ? free_room * weights[i] / free_weight
                                     : free_room / static_cast<float>(free_count);
      if (wanted[i] < least[i]) {
        held[i] = true;
        wanted[i] = least[i];
        changed = raised = true;
      }
    }
  }
  return raised;
}

}  // namespace

std::int32_t least_extent(const DockTree& tree, NodeId node, SplitAxis axis) {
  const auto* split = std::get_if<Split>(&tree.node_of(node));
  if (!split) return kMinGroupSide;
  std::int32_t least = 0;
  for (const NodeId child : split->children) {
    const std::int32_t side = least_extent(tree, child, axis);
    least = split->axis == axis ? least + side : std::max(least, side);
  }
  if (split->axis == axis && split->children.size() > 1)
    least += kDividerGap * static_cast<std::int32_t>(split->children.size() - 1);
  return least;
}

std::vector<float> shown_weights(const DockTree& tree, const Split& split, std::int32_t extent) {
  const std::size_t n = split.children.size();
  if (split.weights.size() < n) throw std::out_of_range("split has fewer weights than children");
  std::vector<float> weights(n);
  for (std::size_t i = 0; i < n; ++i) weights[i] = non_negative(split.weights[i]);
  const std::int64_t avail_px = n < 2 ? 0 : space_for_children(extent, n);
  if (avail_px <= 0) return weights;

  const auto avail = static_cast<float>(avail_px);
  const float total = weight_total(split);
  std::vector<float> least(n);
  float least_total = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    least[i] = static_cast<float>(least_extent(tree, split.children[i], split.axis));
    least_total += least[i];
  }
  // Too little room for every least extent: the room goes by them, so no child is left with none.
  if (least_total > avail) {
    for (std::size_t i = 0; i < n; ++i) weights[i] = least[i] / least_total * total;
    return weights;
  }
  // Weights of nothing all round give equal parts, as the view has always shown them.
  const bool even = std::ranges::all_of(weights, [](float weight) { return weight <= 0.0f; });
  const std::vector<float> parts = even ? std::vector<float>(n, 1.0f) : weights;
  const float parts_total = even ? static_cast<float>(n) : total;
  std::vector<float> wanted(n);
  for (std::size_t i = 0; i < n; ++i) wanted[i] = parts[i] / parts_total * avail;
  if (!raise_to_least(wanted, least, parts, avail) && !even) return weights;
  for (std::size_t i = 0; i < n; ++i) weights[i] = wanted[i] / avail * total;
  return weights;
}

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
  const std::vector<float> weights = shown_weights(tree, split, extent);

  // Each far edge follows from the cumulative weight, so rounding never drifts.
  std::int32_t start = split.axis == SplitAxis::Row ? rect.left : rect.top;
  float acc = 0.0f;
  std::int32_t prev = 0;
  for (std::size_t i = 0; i < n; ++i) {
    acc += weights[i];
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
  // The move starts from what is shown, where a raised child is wider than its weight says.
  std::vector<float> shown = shown_weights(tree, *node, extent);
  const float a = shown[index];
  const float b = shown[index + 1];
  const float pair = a + b;
  const float pair_px = pair / total * avail;
  const auto least_before = static_cast<float>(least_extent(tree, node->children[index], node->axis));
  const auto least_after = static_cast<float>(least_extent(tree, node->children[index + 1], node->axis));
  if (pair_px < least_before + least_after) return false;

  const float first_px = std::clamp(a / total * avail + delta, least_before, pair_px - least_after);
  shown[index] = pair / pair_px * first_px;
  shown[index + 1] = pair / pair_px * (pair_px - first_px);
  std::ranges::copy(shown, tree.split_weights(split).begin());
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

std::vector<std::uint16_t> view_shares(const DockTree& tree, NodeId split, const DockLayout& layout) {
  const auto& node = std::get<Split>(tree.node_of(split));
  const auto extent_of = [&](NodeId child) -> std::int32_t {
    const auto pick = [&](const IntRect& rect) {
      return node.axis == SplitAxis::Row ? rect.width() : rect.height();
    };
    for (const LayoutGroup& group : layout.groups)
      if (group.node == child) return pick(group.rect);
    for (const LayoutSplit& inner : layout.splits)
      if (inner.node == child) return pick(inner.rect);
    return 0;
  };
  std::vector<std::uint16_t> shares;
  shares.reserve(node.children.size());
  bool room = false;
  for (const NodeId child : node.children) {
    const std::int32_t extent = extent_of(child);
    room = room || extent > 0;
    shares.push_back(static_cast<std::uint16_t>(std::clamp(extent, 1, 65535)));
  }
  return room ? shares : view_shares(node);
}

DockTree with_shown_weights(const DockTree& tree, IntRect rect) {
  DockTree shown = tree;
  for (const LayoutSplit& entry : layout_tree(tree, rect).splits) {
    const auto& split = std::get<Split>(tree.node_of(entry.node));
    const std::int32_t extent = split.axis == SplitAxis::Row ? entry.rect.width() : entry.rect.height();
    std::vector<float> weights = shown_weights(tree, split, extent);
    if (std::ranges::equal(weights, split.weights)) continue;
    float total = 0.0f;
    for (const float weight : weights) total += weight;
    if (total <= 0.0f) continue;
    const auto count = static_cast<float>(weights.size());
    for (float& weight : weights) weight = weight / total * count;
    std::ranges::copy(weights, shown.split_weights(entry.node).begin());
  }
  return shown;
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
