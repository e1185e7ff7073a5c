#pragma once

// What stacks draw over a node. A host shows some nodes as native child widgets, which cover
// everything the host paints; it cuts these rectangles out of such a child so that the layers
// above it (a find bar, a card, a highlight's border) show and take the pointer. Translucent
// fills above it cannot show that way: the child draws them over its own picture.

#include <cstdint>
#include <vector>

#include "element/flat_tree.h"
#include "element/geometry.h"
#include "element/layout.h"
#include "element/style.h"

namespace velbrin::element {

// The visible part of every node that draws something (an opaque container, text, a control, an
// icon, a bar) in the layers after the one holding `node`, for every stack around it. A
// translucent container gives only its border strips (nothing without a border): the child stays
// visible under its tint.
std::vector<Rect> drawn_above(const FlatTree& tree, const Layout& layout, std::uint32_t node);

// The visible part of every pane scroll bar in the same layers. A scroll bar is a see-through
// native child of its own, so it is no part of `drawn_above`; a surface lying above the whole
// window still has to leave it uncovered.
std::vector<Rect> scroll_bars_above(const FlatTree& tree, const Layout& layout, std::uint32_t node);

// A translucent fill over part of the window.
struct Wash {
  Rect rect;
  Color color;
  friend bool operator==(const Wash&, const Wash&) = default;
};

// The visible part and colour of every translucent container background in the same layers, in
// drawing order (a container's border is among `drawn_above`).
std::vector<Wash> washes_above(const FlatTree& tree, const Layout& layout, std::uint32_t node);

}  // namespace velbrin::element
