#pragma once

// The program's multi-line editor on a real QPlainTextEdit. The application owns the text and
// its selection: every edit and cursor move is reported as an action, and the next rebuild hands
// the applied content back. Undo history, chords and context menu as in the single-line field.

#include <QPlainTextEdit>
#include <functional>
#include <string>

#include "app_qt/edit_menu.h"
#include "element/events.h"
#include "text_field/edit_commands.h"
#include "text_field/text_field_history.h"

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

class StandardTextEditor final : public QPlainTextEdit {
 public:
  explicit StandardTextEditor(QWidget* parent = nullptr);

  void set_callbacks(TextEditorCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  void set_read_only(bool read_only);
  // The application's content after it applied the reported actions: commits the pending edit
  // to the history, or restarts the history when the content changed in another way.
  void set_content(const EditorContent& content);
  void set_menu_runner(EditMenuRunner runner) { menu_runner_ = std::move(runner); }

  void perform(text_field::EditCommand command);
  const text_field::TextFieldHistory& history() const { return history_; }
  EditorContent content() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void report_edit();
  void report_selection();
  void open_menu(QPoint global);
  void apply_history_text(const std::string& text);
  void emit_action(element::EditorAction action);

  TextEditorCallbacks callbacks_;
  text_field::TextFieldHistory history_;
  text_field::EditKind edit_kind_ = text_field::EditKind::Other;
  bool from_history_ = false;
  bool from_application_ = false;
  EditMenuRunner menu_runner_;
};

}  // namespace velbrin::app_qt
