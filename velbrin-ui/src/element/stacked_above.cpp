#include "element/stacked_above.h"

#include <algorithm>

namespace velbrin::element {
namespace {

enum class Drawn : std::uint8_t { nothing, whole, border };

// A translucent tint is not cut out of a native child (the child draws it, `washes_above`), so a
// tinted box with a border gives only its border strips and a tint alone gives nothing.
Drawn drawn_part(const NodeBase& node) {
  switch (node.role) {
    case Role::container: {
      const auto& style = std::get<ContainerProps>(node.props).style;
      if (!style) return Drawn::nothing;
      if (style->background && style->background->a >= 1) return Drawn::whole;
      return style->border.width > 0 ? Drawn::border : Drawn::nothing;
    }
    case Role::row:
    case Role::column:
    case Role::stack:
    case Role::mouse_area:
    case Role::scrollable:
    case Role::space:
    case Role::tooltip:
    case Role::pane_scrollbar:  // a native child itself, kept above the pane and see-through
      return Drawn::nothing;
    default:
      return Drawn::whole;
  }
}

void add_border_strips(std::vector<Rect>& rects, const Rect& box, float width, const Rect& clip) {
  const float w = std::min({width, box.width, box.height});
  for (const Rect& strip :
       {Rect{box.x, box.y, box.width, w}, Rect{box.x, box.y + box.height - w, box.width, w},
        Rect{box.x, box.y, w, box.height}, Rect{box.x + box.width - w, box.y, w, box.height}}) {
    const Rect shown = strip.intersect(clip);
    if (shown.width > 0 && shown.height > 0) rects.push_back(shown);
  }
}

// Calls `visit` with every node of the layers after the one holding `node`, for every stack
// around it, innermost stack first.
template <class Visit>
void visit_layers_above(const FlatTree& tree, std::uint32_t node, const Visit& visit) {
  for (std::uint32_t inner = node, outer = tree[node].parent; outer != kNoNode;
       inner = outer, outer = tree[outer].parent) {
    if (tree.node(outer).role != Role::stack) continue;
    // Layers after the one holding the node: from the end of its subtree to the stack's end.
    for (std::uint32_t i = tree[inner].subtree_end; i < tree[outer].subtree_end; ++i) visit(i);
  }
}

}  // namespace

std::vector<Rect> drawn_above(const FlatTree& tree, const Layout& layout, std::uint32_t node) {
  std::vector<Rect> rects;
  visit_layers_above(tree, node, [&](std::uint32_t i) {
    const Drawn part = drawn_part(tree.node(i));
    if (part == Drawn::border) {
      const float width = std::get<ContainerProps>(tree.node(i).props).style->border.width;
      add_border_strips(rects, layout[i].bounds, width, layout[i].clip);
    } else if (part == Drawn::whole) {
      const Rect shown = layout[i].bounds.intersect(layout[i].clip);
      if (shown.width > 0 && shown.height > 0) rects.push_back(shown);
    }
  });
  return rects;
}

std::vector<Rect> scroll_bars_above(const FlatTree& tree, const Layout& layout, std::uint32_t node) {
  std::vector<Rect> rects;
  visit_layers_above(tree, node, [&](std::uint32_t i) {
    if (tree.node(i).role != Role::pane_scrollbar) return;
    const Rect shown = layout[i].bounds.intersect(layout[i].clip);
    if (shown.width > 0 && shown.height > 0) rects.push_back(shown);
  });
  return rects;
}

std::vector<Wash> washes_above(const FlatTree& tree, const Layout& layout, std::uint32_t node) {
  std::vector<Wash> washes;
  visit_layers_above(tree, node, [&](std::uint32_t i) {
    if (tree.node(i).role != Role::container) return;
    const auto& style = std::get<ContainerProps>(tree.node(i).props).style;
    if (!style || !style->background || style->background->a <= 0 || style->background->a >= 1) return;
    const Rect shown = layout[i].bounds.intersect(layout[i].clip);
    if (shown.width > 0 && shown.height > 0) washes.push_back({shown, *style->background});
  });
  return washes;
}

}  // namespace velbrin::element
