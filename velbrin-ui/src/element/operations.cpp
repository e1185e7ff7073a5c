#include "element/operations.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "element/hit_test.h"

namespace velbrin::element {

bool is_focusable(const NodeBase& node) {
  switch (node.role) {
    case Role::text_input:
    case Role::button:
    case Role::pick_list:
    case Role::toggler:
    case Role::checkbox:
      return node.enabled;
    case Role::text_editor:
    case Role::combo_box:
      return true;
    default:
      return false;
  }
}

std::uint32_t find_widget(const FlatTree& tree, std::string_view id, std::string_view scope_id) {
  std::uint32_t begin = 0;
  std::uint32_t end = static_cast<std::uint32_t>(tree.size());
  if (!scope_id.empty()) {
    const std::uint32_t scope = find_widget(tree, scope_id);
    if (scope == kNoNode) return kNoNode;
    begin = scope;
    end = tree[scope].subtree_end;
  }
  for (std::uint32_t i = begin; i < end; ++i) {
    if (tree.node(i).id == id) return i;
  }
  return kNoNode;
}

namespace {

// The outermost ancestor of `node` drawn over other content (a stack's child after the first),
// else the root.
std::uint32_t layer_of(const FlatTree& tree, std::uint32_t node) {
  std::uint32_t layer = 0;
  for (std::uint32_t at = node; tree[at].parent != kNoNode; at = tree[at].parent) {
    const std::uint32_t parent = tree[at].parent;
    if (tree.node(parent).role == Role::stack && tree[at].child_index > 0) layer = at;
  }
  return layer;
}

// A layer that lays a backdrop under its content, as a dialog does: a stack (alone or in
// wrappers of one child) whose first layer is a mouse area taking the presses meant for
// whatever lies below.
bool is_modal(const FlatTree& tree, std::uint32_t layer) {
  std::uint32_t at = layer;
  while (tree.node(at).role != Role::stack && tree[at].child_count == 1) ++at;
  return tree.node(at).role == Role::stack && tree[at].child_count > 0 &&
         tree.node(at + 1).role == Role::mouse_area;
}

}  // namespace

std::uint32_t focus_layer(const FlatTree& tree, std::uint32_t node) {
  const auto n = static_cast<std::uint32_t>(tree.size());
  if (n == 0) return kNoNode;
  if (node != kNoNode) return layer_of(tree, node);
  // From the top down: the first modal layer that holds a focusable node, else the layer of the
  // topmost focusable node.
  std::optional<std::uint32_t> topmost;
  for (std::uint32_t i = n; i-- > 0;) {
    if (!is_focusable(tree.node(i))) continue;
    const std::uint32_t layer = layer_of(tree, i);
    if (!topmost) topmost = layer;
    if (layer != 0 && is_modal(tree, layer)) return layer;
  }
  return topmost.value_or(0);
}

bool beneath_dialog(const FlatTree& tree, std::uint32_t node) {
  const std::uint32_t own = layer_of(tree, node);
  // Layers are whole subtrees in drawing order: one drawn later starts after `own` ends, or
  // inside the root when `own` is the root.
  const std::uint32_t after = own == 0 ? 1 : tree[own].subtree_end;
  for (std::uint32_t i = after; i < tree.size(); ++i) {
    const std::uint32_t parent = tree[i].parent;
    if (parent == kNoNode || tree.node(parent).role != Role::stack || tree[i].child_index == 0) continue;
    if (layer_of(tree, i) == i && is_modal(tree, i)) return true;
  }
  return false;
}

std::uint32_t focus_next(const FlatTree& tree, std::uint32_t current, bool forward) {
  const std::uint32_t layer = focus_layer(tree, current);
  if (layer == kNoNode) return kNoNode;
  const std::uint32_t first = layer;
  const std::uint32_t n = tree[layer].subtree_end - first;
  const std::uint32_t start = current == kNoNode ? (forward ? n - 1 : 0) : current - first;
  for (std::uint32_t step = 1; step <= n; ++step) {
    const std::uint32_t i = forward ? (start + step) % n : (start + n - step) % n;
    if (is_focusable(tree.node(first + i))) return first + i;
  }
  return kNoNode;
}

std::uint32_t tab_target(const FlatTree& tree, std::uint32_t current, bool forward) {
  if (current != kNoNode) {
    const std::uint32_t top = focus_layer(tree, kNoNode);
    const std::uint32_t own = focus_layer(tree, current);
    if (own != top && (own == 0 || is_modal(tree, top))) current = kNoNode;
  }
  return focus_next(tree, current, forward);
}

std::optional<std::string_view> focused_id_within(const FlatTree& tree, std::string_view scope_id,
                                                  std::uint32_t focused) {
  const std::uint32_t scope = find_widget(tree, scope_id);
  if (scope == kNoNode || focused == kNoNode || focused >= tree.size() || !is_within(tree, focused, scope)) {
    return std::nullopt;
  }
  return std::string_view(tree.node(focused).id);
}

Point snap_offset(const Layout& layout, std::uint32_t scrollable, Point relative) {
  const NodeLayout& n = layout[scrollable];
  const float room_x = std::max(0.0f, n.content.width - n.viewport.width);
  const float room_y = std::max(0.0f, n.content.height - n.viewport.height);
  return {std::clamp(relative.x, 0.0f, 1.0f) * room_x, std::clamp(relative.y, 0.0f, 1.0f) * room_y};
}

namespace {

// The offset along one axis that shows [start, start + length) of the content in a view of
// `view`, moved as little as it can from `offset`.
float revealing(float offset, float start, float length, float view, float room) {
  if (start + length > offset + view) offset = start + length - view;
  if (start < offset) offset = start;
  return std::clamp(offset, 0.0f, room);
}

}  // namespace

std::vector<ScrollMove> reveal_offsets(const FlatTree& tree, const Layout& layout, std::uint32_t node,
                                       float margin) {
  std::vector<ScrollMove> moves;
  if (node == kNoNode || node >= tree.size()) return moves;
  const Rect& own = layout[node].bounds;
  // Where the node will be in the window once the scrollables inside the current one have moved.
  Rect wanted{own.x - margin, own.y - margin, own.width + 2 * margin, own.height + 2 * margin};
  for (std::uint32_t at = tree[node].parent; at != kNoNode; at = tree[at].parent) {
    const auto* props = std::get_if<ScrollableProps>(&tree.node(at).props);
    if (props == nullptr || props->tab_scroll) continue;
    const NodeLayout& s = layout[at];
    Point offset = s.scroll;
    // The content's origin in the window is the scrollable's corner less its offset.
    if (props->direction != ScrollDirection::horizontal) {
      offset.y = revealing(s.scroll.y, wanted.y - s.bounds.y + s.scroll.y, wanted.height, s.viewport.height,
                           std::max(0.0f, s.content.height - s.viewport.height));
    }
    if (props->direction != ScrollDirection::vertical) {
      offset.x = revealing(s.scroll.x, wanted.x - s.bounds.x + s.scroll.x, wanted.width, s.viewport.width,
                           std::max(0.0f, s.content.width - s.viewport.width));
    }
    if (offset == s.scroll) continue;
    wanted.x -= offset.x - s.scroll.x;
    wanted.y -= offset.y - s.scroll.y;
    moves.push_back({at, offset});
  }
  return moves;
}

}  // namespace velbrin::element
