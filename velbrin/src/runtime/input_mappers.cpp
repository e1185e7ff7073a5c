/*
 * Turns the editor widget's reports into the application's editor actions, editor content into a
 * widget, and a label into its paired value. Nothing here keeps state between calls.
 */
#include "runtime/input_mappers.h"

#include <algorithm>
#include <utility>

namespace velbrin::runtime {

TextEditorAction text_editor_action(element::EditorAction action) {
  using Kind = element::EditorAction::Kind;
  switch (action.kind) {
    case Kind::edit:
      // `action` was taken by value, so its text can be moved out without touching the caller's
      // object.
      return editor_action::Edit{std::move(action.text), action.cursor, action.anchor};
    case Kind::select:
      return editor_action::Select{action.cursor, action.anchor};
    case Kind::scroll:
      return editor_action::Scroll{action.scroll_lines};
  }
  return editor_action::Scroll{};
}

AppElement content_editor(const EditorContent& content) {
  return ui::text_editor(content.text).selection(content.cursor, content.anchor);
}

std::optional<std::string> value_for_label(const std::vector<std::string>& labels,
                                           const std::vector<std::string>& values, const std::string& label) {
  // Pairs go by index: with three labels and two values, the third label is never compared.
  const std::size_t common = std::min(labels.size(), values.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (labels[i] == label) return values[i];
  }
  return std::nullopt;
}

}  // namespace velbrin::runtime
