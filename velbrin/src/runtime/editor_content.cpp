/*
 * Applies an editor's reported actions to the stored text, keeping cursor and anchor on UTF-8
 * character starts or at the text's end.
 */
#include "runtime/editor_content.h"

#include <algorithm>
#include <utility>

#include "base/overloaded.h"

namespace velbrin::runtime {
namespace {

// In "aé" (3 bytes) offset 2 is a continuation byte and steps back to 1, while 9 is clamped to 3,
// the end, where no byte is read.
std::size_t on_boundary(const std::string& text, std::size_t offset) {
  offset = std::min(offset, text.size());
  while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
    --offset;
  return offset;
}

void place(EditorContent& content, std::size_t cursor, std::size_t anchor) {
  content.cursor = on_boundary(content.text, cursor);
  content.anchor = on_boundary(content.text, anchor);
}

}  // namespace

void apply_text_editor_action(EditorContent& content, TextEditorAction action) {
  std::visit(Overloaded{
                 [&](editor_action::Edit& edit) {
                   // The text is replaced first because the offsets are checked against it.
                   content.text = std::move(edit.text);
                   place(content, edit.cursor, edit.anchor);
                 },
                 [&](const editor_action::Select& select) { place(content, select.cursor, select.anchor); },
                 [](const editor_action::Scroll&) {},
             },
             action);
}

}  // namespace velbrin::runtime
