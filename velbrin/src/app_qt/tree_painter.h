#pragma once

// Paints the plain nodes of a laid-out tree with QPainter, in widget pixels (logical units times
// the window's interface scale; Qt adds the monitor's device pixel ratio). Text inputs, editors,
// searchable drop-downs and terminal panes are child widgets: only their boxes are painted here.

#include <QPainter>
#include <QPointF>
#include <cstdint>
#include <functional>
#include <optional>

#include "element/default_styles.h"
#include "element/flat_tree.h"
#include "element/layout.h"

namespace velbrin::app_qt {

class SvgPictures;
class TextLayouts;

struct PaintState {
  TextLayouts& texts;
  SvgPictures& svgs;
  float scale = 1;
  std::optional<element::Point> pointer;       // logical units, while inside the window
  std::uint32_t hovered = element::kNoNode;    // the node hit-testing gives at the pointer
  std::uint32_t pressed = element::kNoNode;    // held down by the left button
  std::uint32_t dragged = element::kNoNode;    // a scrollable whose scroller is being dragged
  std::function<bool(std::uint32_t)> focused;  // whether the child widget of an input has focus
  element::ToolkitTheme toolkit = element::kDarkToolkitTheme;  // for nodes without a style
  std::uint32_t focus_ring = element::kNoNode;                 // a drawn control with the keyboard focus
  std::uint32_t tooltip = element::kNoNode;                    // the tooltip whose tip shows
};

// The width (logical units) of the ring drawn just outside a control that has the keyboard.
inline constexpr float kFocusRingWidth = 2;

// The room (logical units) a text input's icon takes before its text.
inline float input_icon_room(const element::TextInputProps& input) {
  return input.icon ? input.font.size * input.font.line_height : 0.0f;
}

void paint_tree(QPainter& painter, const element::FlatTree& tree, const element::Layout& layout,
                const PaintState& state);

}  // namespace velbrin::app_qt
