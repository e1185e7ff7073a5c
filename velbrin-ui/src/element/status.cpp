/*
 * Turns a node's state and the pointer, focus and drag flags into the status its style function
 * receives. Each function tests the strongest condition first, so a disabled node ignores the
 * pointer. The last one walks up the tree to find whose style colours a text.
 */
#include "element/status.h"

namespace velbrin::element {

ButtonStatus button_status(const NodeBase& node, bool hovered, bool pressed) {
  if (!node.enabled) return ButtonStatus::disabled;
  if (pressed) return ButtonStatus::pressed;
  return hovered ? ButtonStatus::hovered : ButtonStatus::active;
}

TextInputStatus text_input_status(const NodeBase& node, bool focused, bool hovered) {
  if (!node.enabled) return {TextInputStatus::Kind::disabled, false};
  // Only the focused kind carries the hover flag; elsewhere hovering is the kind itself.
  if (focused) return {TextInputStatus::Kind::focused, hovered};
  return {hovered ? TextInputStatus::Kind::hovered : TextInputStatus::Kind::active, false};
}

ScrollableStatus scrollable_status(const NodeLayout& layout, bool hovered, bool dragged) {
  const auto kind = dragged   ? ScrollableStatus::Kind::dragged
                    : hovered ? ScrollableStatus::Kind::hovered
                              : ScrollableStatus::Kind::active;
  // Content exactly as large as the viewport fits: 300 in 300 gives true.
  return {kind, layout.content.height <= layout.viewport.height,
          layout.content.width <= layout.viewport.width};
}

SwitchStatus switch_status(const NodeBase& node, bool hovered) {
  const auto* props = std::get_if<TogglerProps>(&node.props);
  // A node without toggler properties reports off.
  const bool on = props && props->on;
  if (!node.enabled) return {SwitchStatus::Kind::disabled, on};
  return {hovered ? SwitchStatus::Kind::hovered : SwitchStatus::Kind::active, on};
}

std::uint32_t text_colour_owner(const FlatTree& tree, std::uint32_t text) {
  for (std::uint32_t a = tree[text].parent; a != kNoNode; a = tree[a].parent) {
    const NodeBase& n = tree.node(a);
    // A button ends the search whatever its style sets.
    if (n.role == Role::button) return a;
    const auto* c = std::get_if<ContainerProps>(&n.props);
    if (c && c->style && c->style->text_color) return a;
  }
  return kNoNode;
}

}  // namespace velbrin::element
