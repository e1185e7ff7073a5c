#pragma once

// The records of a terminal pane's pointer handling: toolkit pointer events as the pane sees
// them, the link under a press, and what handling an event asks of the pane's owner.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "pathlink/link_target.h"

namespace velbrin::pane_pointer {

struct PointerPosition {
  float x = 0;
  float y = 0;
};

// The pane's rectangle in window coordinates.
struct PaneBounds {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// The grid as the pane draws it: the cell size after fitting to the pane, the grid that fits,
// and the screen rows hidden above it when the screen is fitted to the pane.
struct CellGeometry {
  float cell_width = 1;
  float cell_height = 1;
  std::uint16_t columns = 1;
  std::uint16_t rows = 1;
  std::uint32_t rows_hidden_above = 0;
  bool fit_to_pane = false;
};

struct PointerModifiers {
  bool ctrl = false;
  bool shift = false;
  bool logo = false;
};

enum class PointerButton : std::uint8_t { Left, Right, Middle, Other };

namespace pointer {
struct Moved {};
struct Pressed {
  PointerButton button = PointerButton::Left;
};
struct Released {
  PointerButton button = PointerButton::Left;
};
// Positive `delta_y` scrolls back into the history; lines (notches) unless `in_pixels`.
struct Wheel {
  float delta_y = 0;
  bool in_pixels = false;
};
struct Entered {};
struct Left {};
}  // namespace pointer

using PointerAction = std::variant<pointer::Moved, pointer::Pressed, pointer::Released, pointer::Wheel,
                                   pointer::Entered, pointer::Left>;

// A link found in the pane: its target, the resolved paths that a press may turn it into when
// one is a directory, whether only a directory makes it a link, and the file name and text to
// search the project for when a relative target is missing.
struct TerminalLink {
  pathlink::LinkTarget target;
  std::vector<pathlink::LinkTarget> candidates;
  bool directory_only = false;
  std::optional<std::pair<std::string, std::string>> search;
  friend bool operator==(const TerminalLink&, const TerminalLink&) = default;
};

namespace pane_output {
struct Focus {
  friend bool operator==(const Focus&, const Focus&) = default;
};
struct SelectionText {
  std::string text;
  friend bool operator==(const SelectionText&, const SelectionText&) = default;
};
// A middle click: the primary selection is to be pasted into the pane.
struct PastePrimary {
  friend bool operator==(const PastePrimary&, const PastePrimary&) = default;
};
struct MouseReport {
  std::string bytes;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};
// In window coordinates.
struct ContextMenu {
  float x = 0;
  float y = 0;
  friend bool operator==(const ContextMenu&, const ContextMenu&) = default;
};
struct Zoom {
  std::int32_t steps = 0;
  friend bool operator==(const Zoom&, const Zoom&) = default;
};
// The pointer in window coordinates, as for ContextMenu.
struct OpenLink {
  TerminalLink link;
  float x = 0;
  float y = 0;
  friend bool operator==(const OpenLink&, const OpenLink&) = default;
};
struct OpenLinkWithShift {
  TerminalLink link;
  float x = 0;
  float y = 0;
  friend bool operator==(const OpenLinkWithShift&, const OpenLinkWithShift&) = default;
};
// Not a message: the pane wants drawing again on the next frame.
struct Redraw {
  friend bool operator==(const Redraw&, const Redraw&) = default;
};
// A selection's drag went past the pane's top or bottom edge, or came back inside: the pane's
// history is to scroll under it while it stays past, and the pointer alone sends no message.
struct AutoScroll {
  friend bool operator==(const AutoScroll&, const AutoScroll&) = default;
};
}  // namespace pane_output

using PaneOutput = std::variant<pane_output::Focus, pane_output::SelectionText, pane_output::MouseReport,
                                pane_output::ContextMenu, pane_output::Zoom, pane_output::OpenLink,
                                pane_output::OpenLinkWithShift, pane_output::Redraw,
                                pane_output::PastePrimary, pane_output::AutoScroll>;

}  // namespace velbrin::pane_pointer
