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
// The least width (and height) a tab group is laid out with while its window has room: a few
// columns of a terminal at any usual font, whatever weight a split, a drag or a saved layout gives it.
inline constexpr std::int32_t kMinGroupSide = 64;

// Rounds half away from zero; saturates at the int32 range, not-a-number gives 0.
std::int32_t saturating_round(float value);

// The least extent along `axis` the node is laid out with: a group's least side, the children's
// least extents and gaps along a split of that axis, the largest child's across one.
std::int32_t least_extent(const DockTree& tree, NodeId node, SplitAxis axis);
// The weights a split of `extent` pixels along its axis is laid out by, in the scale of its own
// weight total: its weights (negative as 0, all of them 0 as equal parts) with every child that
// would get less than its least extent raised to it at the others' expense; when not every least
// extent fits, the room goes in proportion to them. Fewer weights than children throw
// std::out_of_range.
std::vector<float> shown_weights(const DockTree& tree, const Split& split, std::int32_t extent);

DockLayout layout_tree(const DockTree& tree, IntRect rect);
void layout_node(const DockTree& tree, NodeId node, IntRect rect, DockLayout& out);
// The split's rectangle when the whole tree is laid into `rect`; none when it is not a split.
std::optional<LayoutSplit> split_rect(const DockTree& tree, NodeId split, IntRect rect);
// The first group whose rectangle holds the point.
std::optional<LayoutGroup> group_at(const DockLayout& layout, std::int32_t x, std::int32_t y);

// Moves the divider after child `index` by `delta` pixels from where it is shown; `extent` is
// the split's size along its axis. The split's weights become the shown ones, of which only the
// two neighbours move (their sum stays), each side keeping its least extent; a pair too small for
// both is not resized. Returns whether the weights changed.
bool resize_divider(DockTree& tree, NodeId split, std::size_t index, float delta, std::int32_t extent);

// The group one step from `from` along the axis: forward is right or down. Purely structural:
// climbs to the nearest split of that axis where the subtree is not at the edge and enters the
// adjacent sibling at its first (forward) or last (backward) group.
std::optional<NodeId> neighbour_group(const DockTree& tree, NodeId from, SplitAxis axis, bool forward);

// A split's children as the dock view sizes them: proportional parts in thousandths of the
// weight total, each kept between 1 and 65535 (so an all-zero split shows equal parts).
std::vector<std::uint16_t> view_shares(const Split& split);
// The same for the split as laid out in `layout`: each child's extent in pixels, so the view
// keeps the least extents the layout gave; by the weights when the layout gave it no room.
std::vector<std::uint16_t> view_shares(const DockTree& tree, NodeId split, const DockLayout& layout);

// The tree with the weights of every split laid out into `rect` other than its weights say (a
// child raised to its least extent) replaced by the shown ones, summing to its child count: what
// a saved layout holds, so it is saved as shown and never with a weight of nothing.
DockTree with_shown_weights(const DockTree& tree, IntRect rect);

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
