/*
 * Answers pointer questions by scanning the flattened tree and its layout, which share the same
 * indices. The backward scans return at the first match, so the topmost node wins; route_press
 * adds a forward scan to collect the catchers around the hit. Nodes are tested through under(),
 * which leaves out overlay nodes, so a tooltip's tip never takes part. Nothing is cached, so the
 * layout must have been made from the same tree.
 */
#include "element/hit_test.h"

namespace velbrin::element {

namespace {

bool under(const Layout& layout, std::uint32_t i, Point p) {
  const NodeLayout& n = layout[i];
  return !n.overlay && n.clip.contains(p) && n.bounds.contains(p);
}

bool is_catcher(const NodeBase& n) {
  const auto* area = std::get_if<MouseAreaProps>(&n.props);
  return area && area->press_catcher;
}

bool is_opaque(const NodeBase& n) {
  const auto* c = std::get_if<ContainerProps>(&n.props);
  return c && c->opaque;
}

}  // namespace

std::uint32_t hit_test(const FlatTree& tree, const Layout& layout, Point p) {
  for (std::size_t k = tree.size(); k-- > 0;) {
    const auto i = static_cast<std::uint32_t>(k);
    if (!under(layout, i, p)) continue;
    const NodeBase& n = tree.node(i);
    // A disabled node is passed over, so the press can reach what lies beneath it.
    if ((n.enabled && !is_catcher(n)) || is_opaque(n)) return i;
  }
  return kNoNode;
}

PressRoute route_press(const FlatTree& tree, const Layout& layout, Point p) {
  PressRoute route;
  const std::uint32_t hit = hit_test(tree, layout, p);
  // Scanning forwards puts an outer catcher before an inner one, since parents precede their
  // children.
  for (std::uint32_t i = 0; i < tree.size(); ++i) {
    if (!is_catcher(tree.node(i)) || !under(layout, i, p)) continue;
    // A catcher counts only if it encloses the hit. With a catcher at 1 whose subtree ends at 4, a
    // hit at 3 records it and a hit at 5 does not.
    if (hit == kNoNode || is_within(tree, hit, i)) route.catchers.push_back(i);
  }
  if (hit != kNoNode && !is_opaque(tree.node(hit))) route.target = hit;
  return route;
}

std::uint32_t scroll_target(const FlatTree& tree, const Layout& layout, Point p) {
  for (std::size_t k = tree.size(); k-- > 0;) {
    const auto i = static_cast<std::uint32_t>(k);
    const Role role = tree.node(i).role;
    if ((role == Role::scrollable || role == Role::terminal_pane) && under(layout, i, p)) return i;
  }
  return kNoNode;
}

std::uint32_t tooltip_at(const FlatTree& tree, const Layout& layout, Point p) {
  // A pressable or opaque node on a later layer covers every anchor it does not lie in.
  const std::uint32_t hit = hit_test(tree, layout, p);
  for (std::size_t k = tree.size(); k-- > 0;) {
    const auto i = static_cast<std::uint32_t>(k);
    if (tree.node(i).role != Role::tooltip || tree[i].child_count == 0 || !under(layout, i + 1, p)) continue;
    // The scan goes on after a covered tooltip, as an earlier one may enclose the covering node
    // and still apply.
    if (hit != kNoNode && hit >= tree[i].subtree_end) continue;
    return i;
  }
  return kNoNode;
}

CursorShape cursor_at(const FlatTree& tree, const Layout& layout, Point p) {
  for (std::size_t k = tree.size(); k-- > 0;) {
    const auto i = static_cast<std::uint32_t>(k);
    if (!under(layout, i, p)) continue;
    const NodeBase& n = tree.node(i);
    if (const auto* area = std::get_if<MouseAreaProps>(&n.props); area && area->cursor != CursorShape::none) {
      return area->cursor;
    }
    if (n.role == Role::text_input) return n.enabled ? CursorShape::text : CursorShape::none;
    if (n.role == Role::text_editor) {
      return std::get<TextEditorProps>(n.props).read_only ? CursorShape::not_allowed : CursorShape::text;
    }
    if (n.enabled || is_opaque(n)) return CursorShape::none;
  }
  return CursorShape::none;
}

}  // namespace velbrin::element
