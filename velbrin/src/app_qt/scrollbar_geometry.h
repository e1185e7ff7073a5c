#pragma once

// Where a scrollable's rails and scrollers lie, in logical window coordinates: shared by
// painting and by dragging a scroller.

#include <optional>

#include "element/layout.h"
#include "element/node.h"

namespace velbrin::app_qt {

struct ScrollbarGeometry {
  element::Rect rail;
  element::Rect scroller;
  float travel = 0;  // how far the scroller moves from one end to the other
  float room = 0;    // how far the content scrolls
};

// None when the scrollable does not scroll on that axis or its content fits.
std::optional<ScrollbarGeometry> scrollbar_geometry(const element::NodeLayout& layout,
                                                    const element::ScrollableProps& props,
                                                    element::Axis axis);

}  // namespace velbrin::app_qt
