#pragma once

// One edit of a multi-line text editor (the scheduled input, the launch environment and the
// test request editors), as the editor widget reports it.

#include <cstdint>
#include <string>
#include <variant>

namespace velbrin::app {

enum class EditorMotion : std::uint8_t {
  Left,
  Right,
  Up,
  Down,
  WordLeft,
  WordRight,
  LineStart,
  LineEnd,
  PageUp,
  PageDown,
  DocumentStart,
  DocumentEnd,
};

namespace editor_action {
struct Insert {
  std::string text;
  friend bool operator==(const Insert&, const Insert&) = default;
};
struct Paste {
  std::string text;
  friend bool operator==(const Paste&, const Paste&) = default;
};
struct Enter {
  friend bool operator==(const Enter&, const Enter&) = default;
};
struct Backspace {
  friend bool operator==(const Backspace&, const Backspace&) = default;
};
struct Delete {
  friend bool operator==(const Delete&, const Delete&) = default;
};
struct Move {
  EditorMotion motion = EditorMotion::Left;
  bool select = false;
  friend bool operator==(const Move&, const Move&) = default;
};
struct SelectAll {
  friend bool operator==(const SelectAll&, const SelectAll&) = default;
};
// A press (or a drag, extending the selection) at a line and character column.
struct Click {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  bool drag = false;
  friend bool operator==(const Click&, const Click&) = default;
};
}  // namespace editor_action

using TextEditorAction =
    std::variant<editor_action::Insert, editor_action::Paste, editor_action::Enter, editor_action::Backspace,
                 editor_action::Delete, editor_action::Move, editor_action::SelectAll, editor_action::Click>;

}  // namespace velbrin::app
