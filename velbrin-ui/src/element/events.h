#pragma once

// Values a widget hands to the application's message mappers.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "element/geometry.h"
#include "pane_pointer/pointer_records.h"

namespace velbrin::element {

// What the multi-line editor did; the application owns the content and applies it. Every kind
// carries the editor's text, cursor and anchor as they are after it.
struct EditorAction {
  enum class Kind : std::uint8_t {
    edit,    // the text became `text`
    select,  // cursor and anchor moved (a click, a drag, cursor keys, select all)
    scroll,  // the view scrolled by `scroll_lines` (negative: towards the start)
  };
  Kind kind = Kind::edit;
  std::string text;
  std::size_t cursor = 0;  // byte offsets into the text
  std::size_t anchor = 0;
  float scroll_lines = 0;
  friend bool operator==(const EditorAction&, const EditorAction&) = default;
};

struct PaneResized {
  Size pixels;  // physical pixels of the pane's rectangle
  friend bool operator==(const PaneResized&, const PaneResized&) = default;
};

struct PanePreedit {
  std::string text;
  std::optional<std::pair<std::size_t, std::size_t>> cursor;  // byte range inside the text
  friend bool operator==(const PanePreedit&, const PanePreedit&) = default;
};

// What the pane's pointer handling asks of the application (focus, reports, selection, links).
struct PanePointer {
  pane_pointer::PaneOutput output;
  friend bool operator==(const PanePointer&, const PanePointer&) = default;
};

using PaneEvent = std::variant<PaneResized, PanePreedit, PanePointer>;

}  // namespace velbrin::element
