#pragma once

// What stacks draw over a node. A host shows some nodes as native child widgets, which cover
// everything the host paints; it cuts these rectangles out of such a child so that the layers
// above it (a find bar, a card, a highlight) show and take the pointer.

#include <cstdint>
#include <vector>

#include "element/flat_tree.h"
#include "element/geometry.h"
#include "element/layout.h"

namespace velbrin::element {

// The visible part of every node that draws something (an opaque container, text, a control, an
// icon, a bar) in the layers after the one holding `node`, for every stack around it. A
// translucent container gives only its border strips (nothing without a border): a tint cannot
// be shown over a native child, so the child stays visible under it.
std::vector<Rect> drawn_above(const FlatTree& tree, const Layout& layout, std::uint32_t node);

}  // namespace velbrin::element
