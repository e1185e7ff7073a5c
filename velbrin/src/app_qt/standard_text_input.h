#pragma once

// The program's single-line text field on a real QLineEdit: Qt keeps shaping, cursor, selection,
// clipboard keys and input methods; this adds the undo history of whole texts, the edit chords,
// the context menu enabled from the field's state and the owner's messages.

#include <QLineEdit>
#include <QProxyStyle>
#include <functional>
#include <memory>
#include <string>

#include "app_qt/edit_menu.h"
#include "text_field/edit_commands.h"
#include "text_field/text_field_history.h"

namespace velbrin::app_qt {

struct TextInputCallbacks {
  std::function<void(std::string)> on_input;           // empty: the field is read-only
  std::function<void(const QKeyEvent&)> on_key_taken;  // a key press the field handled
};

class StandardTextInput final : public QLineEdit {
 public:
  explicit StandardTextInput(QWidget* parent = nullptr);

  void set_callbacks(TextInputCallbacks callbacks);
  void set_secure(bool secure);
  // The application's value: a value other than the history's present text restarts the history.
  void set_value(const std::string& value);
  void set_menu_runner(EditMenuRunner runner) { menu_runner_ = std::move(runner); }

  void perform(text_field::EditCommand command);
  const text_field::TextFieldHistory& history() const { return history_; }
  bool editable() const { return static_cast<bool>(callbacks_.on_input); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void on_text_changed(const QString& text);
  void open_menu(QPoint global);
  void apply_history_text(const std::string& text);
  std::optional<QString> selected();

  TextInputCallbacks callbacks_;
  text_field::TextFieldHistory history_;
  text_field::EditKind edit_kind_ = text_field::EditKind::Other;  // of the event being handled
  bool from_history_ = false;
  bool from_application_ = false;
  bool secure_ = false;
  EditMenuRunner menu_runner_;
  std::unique_ptr<QProxyStyle> mask_style_;
};

}  // namespace velbrin::app_qt
