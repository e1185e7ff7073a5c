#pragma once

// The program's multi-line editor on a real QPlainTextEdit. The application owns the text and
// its selection: every edit and cursor move is reported as an action, and the next rebuild hands
// the applied content back. Undo history, chords and context menu come from the shared text field.

#include <QPlainTextEdit>
#include <functional>
#include <string>

#include "app_qt/text_field_widget.h"
#include "element/events.h"

namespace velbrin::app_qt {

struct TextEditorCallbacks {
  std::function<void(element::EditorAction)> on_edit;  // empty: actions are dropped, no menu opens
  std::function<void(const QKeyEvent&)> on_key_taken;
};

struct EditorContent {
  std::string text;
  std::size_t cursor = 0;  // byte offsets
  std::size_t anchor = 0;
  friend bool operator==(const EditorContent&, const EditorContent&) = default;
};

class StandardTextEditor final : public TextFieldWidget<QPlainTextEdit> {
 public:
  explicit StandardTextEditor(QWidget* parent = nullptr);

  void set_callbacks(TextEditorCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  void set_read_only(bool read_only);
  // The application's content after it applied the reported actions: commits the pending edit
  // to the history, or restarts the history when the content changed in another way.
  void set_content(const EditorContent& content);

  EditorContent content() const;

 private:
  bool offers_menu() const override { return static_cast<bool>(callbacks_.on_edit); }
  bool has_selection() const override { return textCursor().hasSelection(); }
  std::optional<QString> copyable_selection() const override;
  void delete_selection() override { textCursor().removeSelectedText(); }
  void replace_selection(const QString& text) override { insertPlainText(text); }
  void finish_command(text_field::EditCommand command) override;
  void repaint_field() override { viewport()->update(); }
  void report_key_taken(const QKeyEvent& event) override;
  void report_edit();
  void report_selection();
  void report_scroll(int first_line);
  void emit_action(element::EditorAction action);

  TextEditorCallbacks callbacks_;
  int first_line_ = 0;  // the vertical scroll position last seen, in lines
};

}  // namespace velbrin::app_qt
