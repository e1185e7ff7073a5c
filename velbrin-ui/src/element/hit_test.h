#pragma once

// From a point in window coordinates to the node that receives it. Later nodes in pre-order are
// on top (later stack layers, then children over parents), so scans run backwards; a node
// counts only where both its rectangle and its clip contain the point. Tooltip tips take no
// presses.

#include <cstdint>
#include <vector>

#include "element/flat_tree.h"
#include "element/layout.h"

namespace velbrin::element {

// The topmost enabled node under the point (the innermost of nested pressables), or an opaque
// container that swallows the press; kNoNode when the press reaches nothing.
std::uint32_t hit_test(const FlatTree& tree, const Layout& layout, Point p);

struct PressRoute {
  std::vector<std::uint32_t> catchers;  // press catchers, outermost first, each emitting before the target
  std::uint32_t target = kNoNode;
};

PressRoute route_press(const FlatTree& tree, const Layout& layout, Point p);

// The innermost scrollable or terminal pane under the point that a wheel event goes to.
std::uint32_t scroll_target(const FlatTree& tree, const Layout& layout, Point p);

// The one tooltip whose tip shows for a pointer at the point: the innermost (or topmost) tooltip
// whose anchor holds the point and is not covered there by a pressable or opaque node of a later
// layer, so two tips never show at once; kNoNode when there is none.
std::uint32_t tooltip_at(const FlatTree& tree, const Layout& layout, Point p);

// The pointer shape the topmost node under the point asks for.
CursorShape cursor_at(const FlatTree& tree, const Layout& layout, Point p);

}  // namespace velbrin::element
