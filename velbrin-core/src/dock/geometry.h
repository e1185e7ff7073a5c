#pragma once

// Dock geometry: rectangles for every tab group, divider and split of a tree laid into an area,
// divider moves as weight changes, and the structural neighbour search behind the focus moves.
// Layouts are computed on demand and never stored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "dock/tree.h"

namespace velbrin::dock {

// Window pixels; right and bottom are exclusive.
struct IntRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

struct LayoutGroup {
  IntRect rect;
  NodeId node;
  friend bool operator==(const LayoutGroup&, const LayoutGroup&) = default;
};

// The gap after child `index` of a split.
struct LayoutDivider {
  NodeId split;
  std::size_t index = 0;
  IntRect rect;
  SplitAxis axis = SplitAxis::Row;
  friend bool operator==(const LayoutDivider&, const LayoutDivider&) = default;
};

struct LayoutSplit {
  NodeId node;
  IntRect rect;
  SplitAxis axis = SplitAxis::Row;
  friend bool operator==(const LayoutSplit&, const LayoutSplit&) = default;
};

// Filled in traversal order.
struct DockLayout {
  std::vector<LayoutGroup> groups;
  std::vector<LayoutDivider> dividers;
  std::vector<LayoutSplit> splits;  // every split visited, single-child ones too
};

inline constexpr std::int32_t kDividerGap = 4;
inline constexpr float kMinDividerSide = 64.0f;

// Rounds half away from zero; saturates at the int32 range, not-a-number gives 0.
std::int32_t saturating_round(float value);

DockLayout layout_tree(const DockTree& tree, IntRect rect);
void layout_node(const DockTree& tree, NodeId node, IntRect rect, DockLayout& out);
// The split's rectangle when the whole tree is laid into `rect`; none when it is not a split.
std::optional<LayoutSplit> split_rect(const DockTree& tree, NodeId split, IntRect rect);
// The first group whose rectangle holds the point.
std::optional<LayoutGroup> group_at(const DockLayout& layout, std::int32_t x, std::int32_t y);

// Moves the divider after child `index` by `delta` pixels; `extent` is the split's size along
// its axis. Only the two neighbouring weights change (their sum stays) and each side keeps at
// least 64 pixels; a pair under 128 pixels is not resized. Returns whether the weights changed.
bool resize_divider(DockTree& tree, NodeId split, std::size_t index, float delta, std::int32_t extent);

// The group one step from `from` along the axis: forward is right or down. Purely structural:
// climbs to the nearest split of that axis where the subtree is not at the edge and enters the
// adjacent sibling at its first (forward) or last (backward) group.
std::optional<NodeId> neighbour_group(const DockTree& tree, NodeId from, SplitAxis axis, bool forward);

// A split's children as the dock view sizes them: proportional parts in thousandths of the
// weight total, each kept between 1 and 65535 (so an all-zero split shows equal parts).
std::vector<std::uint16_t> view_shares(const Split& split);

// A divider being dragged: the split, the child before the divider, the split's axis and the
// pointer's coordinate along that axis when the drag last moved the divider.
struct DividerDrag {
  NodeId split;
  std::size_t index = 0;
  SplitAxis axis = SplitAxis::Row;
  float origin = 0.0f;
  friend bool operator==(const DividerDrag&, const DividerDrag&) = default;
};

DividerDrag start_divider_drag(NodeId split, std::size_t index, SplitAxis axis, float pointer_x,
                               float pointer_y);

// One pointer move of a divider drag over the dock area. A refused move keeps the origin, so
// the movement accumulates until it can be applied. Returns whether the weights changed.
bool drag_divider(DockTree& tree, DividerDrag& drag, IntRect area, float pointer_x, float pointer_y);

}  // namespace velbrin::dock
