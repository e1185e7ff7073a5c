#pragma once

// What the program's single-line field and multi-line editor share over their Qt base: the undo
// history of whole texts, the edit chords and Escape, the right-press context menu enabled from
// the field's state and the edit commands. A field supplies only the few operations that differ.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>
#include <string>

#include "app_qt/edit_menu.h"
#include "text_field/edit_commands.h"
#include "text_field/text_field_history.h"

namespace velbrin::app_qt {

template <class QtField>
class TextFieldWidget : public QtField {
 public:
  explicit TextFieldWidget(QWidget* parent);

  void set_menu_runner(EditMenuRunner runner) { menu_runner_ = std::move(runner); }
  void perform(text_field::EditCommand command);
  const text_field::TextFieldHistory& history() const { return history_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

  // Whether a right press opens the edit menu (the owner takes edits).
  virtual bool offers_menu() const = 0;
  virtual bool has_selection() const = 0;
  virtual bool is_secure() const { return false; }
  // The selection as the clipboard gets it, none when there is none or it may not leave the field.
  virtual std::optional<QString> copyable_selection() const = 0;
  virtual void delete_selection() = 0;
  virtual void replace_selection(const QString& text) = 0;
  // What a command leaves behind once done: the undo group it breaks and the repaint.
  virtual void finish_command(text_field::EditCommand command) = 0;
  virtual void repaint_field() = 0;
  virtual void report_key_taken(const QKeyEvent& event) = 0;

  text_field::TextFieldHistory history_;
  text_field::EditKind edit_kind_ = text_field::EditKind::Other;  // of the event being handled
  bool from_history_ = false;
  bool from_application_ = false;

 private:
  void open_menu(QPoint global);
  void apply_history_text(const std::string& text);

  EditMenuRunner menu_runner_;
};

extern template class TextFieldWidget<QLineEdit>;
extern template class TextFieldWidget<QPlainTextEdit>;

}  // namespace velbrin::app_qt
