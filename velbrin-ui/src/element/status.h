#pragma once

// The status a host hands to a node's style function, from what the pointer and focus do.

#include <cstdint>

#include "element/flat_tree.h"
#include "element/layout.h"

namespace velbrin::element {

// Disabled without a message; else pressed while held, hovered under the pointer.
ButtonStatus button_status(const NodeBase& node, bool hovered, bool pressed);
// Disabled while read-only (no on_input); focused wins over hovered.
TextInputStatus text_input_status(const NodeBase& node, bool focused, bool hovered);
// The scrollbar of an axis counts as disabled when the content fits.
ScrollableStatus scrollable_status(const NodeLayout& layout, bool hovered, bool dragged);
SwitchStatus switch_status(const NodeBase& node, bool hovered);

// The node whose style gives an uncoloured text its colour: the nearest enclosing button, or
// container whose style sets a text colour; kNoNode for the toolkit's default text colour.
std::uint32_t text_colour_owner(const FlatTree& tree, std::uint32_t text);

}  // namespace velbrin::element
