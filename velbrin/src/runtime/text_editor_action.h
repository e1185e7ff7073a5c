#pragma once

// One report of a multi-line text editor (the scheduled input, the launch environment and the
// test request editors). The editor widget edits its own copy of the text and reports the
// result; the owner applies it to the content it keeps (editor_content.h).

#include <cstddef>
#include <string>
#include <variant>

namespace velbrin::runtime {

namespace editor_action {
// The text became `text` (typing, paste, delete, undo ...), with this cursor and selection.
struct Edit {
  std::string text;
  std::size_t cursor = 0;  // byte offsets into the text
  std::size_t anchor = 0;
  friend bool operator==(const Edit&, const Edit&) = default;
};
// The cursor or selection moved (keys, a click, a drag, select all).
struct Select {
  std::size_t cursor = 0;
  std::size_t anchor = 0;
  friend bool operator==(const Select&, const Select&) = default;
};
// The view scrolled by `lines` (negative: towards the start).
struct Scroll {
  float lines = 0;
  friend bool operator==(const Scroll&, const Scroll&) = default;
};
}  // namespace editor_action

using TextEditorAction = std::variant<editor_action::Edit, editor_action::Select, editor_action::Scroll>;

}  // namespace velbrin::runtime
