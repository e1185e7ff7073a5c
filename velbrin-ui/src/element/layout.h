#pragma once

// The layout engine: a rectangle per node of a flattened tree, in window coordinates.

#include <cstdint>
#include <vector>

#include "element/flat_tree.h"
#include "element/geometry.h"
#include "element/inline_function.h"
#include "element/text_measurer.h"

namespace velbrin::element {

struct NodeLayout {
  Rect bounds;           // where the node is drawn, scroll offsets of its ancestors applied
  Rect clip;             // the part of the window its ancestors let it show in
  Size content;          // scrollables: the size of their content
  Size viewport;         // scrollables: the part of it shown (bounds less an embedded bar)
  Point scroll;          // scrollables: the offset in use, clamped to the content
  Length width;          // the lengths the node claims: its own, or fill where a shrink node's
  Length height;         // content fills
  bool overlay = false;  // tooltip tips and their content: drawn above everything, escaping clips
};

struct Layout {
  std::vector<NodeLayout> nodes;  // parallel to FlatTree::nodes
  const NodeLayout& operator[](std::size_t i) const { return nodes[i]; }
};

// The offset the host keeps for the scrollable at a node index (zero when it has none).
using ScrollLookup = InlineFunction<Point(std::uint32_t)>;

Layout layout(const FlatTree& tree, Size viewport, const TextMeasurer& measurer,
              const ScrollLookup& scroll = {});
// Reuses the storage of `out` (hosts lay out every rebuild).
void layout_into(const FlatTree& tree, Size viewport, const TextMeasurer& measurer,
                 const ScrollLookup& scroll, Layout& out);

}  // namespace velbrin::element
