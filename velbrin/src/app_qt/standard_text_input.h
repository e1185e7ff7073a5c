#pragma once

// The program's single-line text field on a real QLineEdit: Qt keeps shaping, cursor, selection,
// clipboard keys and input methods; the shared text field adds the undo history, chords and
// context menu, this the owner's messages and the masked look of secure fields.

#include <QLineEdit>
#include <QProxyStyle>
#include <functional>
#include <memory>
#include <string>

#include "app_qt/text_field_widget.h"

namespace velbrin::app_qt {

struct TextInputCallbacks {
  std::function<void(std::string)> on_input;           // empty: the field is read-only
  std::function<void(const QKeyEvent&)> on_key_taken;  // a key press the field handled
};

class StandardTextInput final : public TextFieldWidget<QLineEdit> {
 public:
  explicit StandardTextInput(QWidget* parent = nullptr);

  void set_callbacks(TextInputCallbacks callbacks);
  void set_secure(bool secure);
  // The application's value: a value other than the history's present text restarts the history.
  void set_value(const std::string& value);

  bool editable() const { return static_cast<bool>(callbacks_.on_input); }

 private:
  bool offers_menu() const override { return editable(); }
  bool has_selection() const override { return hasSelectedText(); }
  bool is_secure() const override { return secure_; }
  std::optional<QString> copyable_selection() const override;
  void delete_selection() override { del(); }
  void replace_selection(const QString& text) override { insert(text); }
  void finish_command(text_field::EditCommand command) override;
  void repaint_field() override { update(); }
  void report_key_taken(const QKeyEvent& event) override;
  void on_text_changed(const QString& text);

  TextInputCallbacks callbacks_;
  bool secure_ = false;
  std::unique_ptr<QProxyStyle> mask_style_;
};

}  // namespace velbrin::app_qt
