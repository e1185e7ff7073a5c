#pragma once

// The text of a multi-line editor as the application state owns it, with its cursor and
// selection; the editor shows it and reports what the user did to it.

#include <cstddef>
#include <string>

#include "runtime/text_editor_action.h"

namespace velbrin::runtime {

struct EditorContent {
  std::string text;
  std::size_t cursor = 0;  // byte offsets on character boundaries
  std::size_t anchor = 0;  // equal to cursor when nothing is selected
  friend bool operator==(const EditorContent&, const EditorContent&) = default;
};

// Edits replace the text and selection, selections move the cursor and anchor (offsets past the
// text or inside a character come back to the character's start: a report may be older than the
// content), scrolls leave the content as it is (the widget keeps its scroll position).
void apply_text_editor_action(EditorContent& content, TextEditorAction action);

}  // namespace velbrin::runtime
