/*
 * Turns a laid-out scrollable's content size, visible size and scroll offset into the rail and
 * scroller rectangles of one axis, or into none where that axis has nothing to scroll.
 */
#include "app_qt/scrollbar_geometry.h"

#include <algorithm>

namespace velbrin::app_qt {

std::optional<ScrollbarGeometry> scrollbar_geometry(const element::NodeLayout& l,
                                                    const element::ScrollableProps& props,
                                                    element::Axis axis) {
  using element::ScrollDirection;
  const bool vertical = axis == element::Axis::vertical;
  if (props.direction == (vertical ? ScrollDirection::horizontal : ScrollDirection::vertical))
    return std::nullopt;
  const float content = vertical ? l.content.height : l.content.width;
  const float shown = vertical ? l.viewport.height : l.viewport.width;
  // Past this line content and room are both above zero, so the divisions by them below are sound.
  if (content <= shown || content <= 0) return std::nullopt;
  const element::Rect& b = l.bounds;
  const float bar = props.bar.width;
  const float margin = props.bar.margin;
  const float scroller = props.bar.scroller_width;
  ScrollbarGeometry g;
  g.room = content - shown;
  if (vertical) {
    g.rail = {b.x + b.width - bar - margin, b.y, bar, b.height};
    // With bounds and viewport 100 high, content 400 and a bar of 10, length is 25, travel 75 and
    // room 300; a scroll of 150 then puts the scroller 37.5 down.
    const float length = std::max(bar, b.height * shown / content);
    g.travel = b.height - length;
    const float at = std::clamp(l.scroll.y / g.room, 0.0f, 1.0f);
    g.scroller = {g.rail.x + (bar - scroller) / 2, b.y + g.travel * at, scroller, length};
  } else {
    g.rail = {b.x, b.y + b.height - bar - margin, b.width, bar};
    const float length = std::max(bar, b.width * shown / content);
    g.travel = b.width - length;
    const float at = std::clamp(l.scroll.x / g.room, 0.0f, 1.0f);
    g.scroller = {b.x + g.travel * at, g.rail.y + (bar - scroller) / 2, length, scroller};
  }
  return g;
}

}  // namespace velbrin::app_qt
