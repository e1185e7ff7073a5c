/*
 * Connects a QLineEdit to its owner: a user's change goes into the undo history first and then to
 * on_input, and the owner's value comes back through set_value. Two flags tell the sources of a
 * change apart: from_application_ silences it, from_history_ lets it be reported without being
 * recorded as a new edit.
 */
#include "app_qt/standard_text_input.h"

#include <QKeyEvent>
#include <chrono>

namespace velbrin::app_qt {
namespace {

// Masked text shows one bullet per character.
class BulletMaskStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

StandardTextInput::StandardTextInput(QWidget* parent) : TextFieldWidget(parent) {
  setFrame(false);
  setReadOnly(true);
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { on_text_changed(text); });
}

void StandardTextInput::set_callbacks(TextInputCallbacks callbacks) {
  callbacks_ = std::move(callbacks);
  setReadOnly(!editable());
  setCursor(editable() ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void StandardTextInput::set_secure(bool secure) {
  if (secure == secure_) return;
  secure_ = secure;
  // setStyle takes no ownership, so the member holds the style. It stays set once made, as the
  // echo mode alone decides whether the text is masked.
  if (secure && !mask_style_) {
    mask_style_ = std::make_unique<BulletMaskStyle>();
    setStyle(mask_style_.get());
  }
  setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void StandardTextInput::set_value(const std::string& value) {
  text_field::set_text_if_changed(history_, value);
  const QString wanted = QString::fromStdString(value);
  // Setting an equal text would still drop the selection and move the cursor to the end.
  if (text() == wanted) return;
  from_application_ = true;
  setText(wanted);
  from_application_ = false;
}

void StandardTextInput::on_text_changed(const QString& qtext) {
  if (from_application_) return;
  std::string text = qtext.toStdString();
  // For undo and redo only the present value follows the field; the cleared time keeps the next
  // typing out of an earlier group.
  if (from_history_) {
    history_.value = text;
    history_.last_edit_at.reset();
  } else {
    text_field::record_text_edit(history_, text, static_cast<std::uint8_t>(edit_kind_),
                                 std::chrono::steady_clock::now());
  }
  if (callbacks_.on_input) callbacks_.on_input(std::move(text));
}

std::optional<QString> StandardTextInput::copyable_selection() const {
  // Cut and Copy both start from this result, so in a secure field they write nothing to the
  // clipboard and Cut removes nothing.
  if (secure_ || !hasSelectedText()) return std::nullopt;
  return selectedText();
}

void StandardTextInput::finish_command(text_field::EditCommand command) {
  // Selecting changes no text, so on_text_changed does not run and the undo group has to be ended
  // here.
  if (command == text_field::EditCommand::SelectAll) history_.last_edit_at.reset();
  repaint_field();
}

void StandardTextInput::report_key_taken(const QKeyEvent& event) {
  if (callbacks_.on_key_taken) callbacks_.on_key_taken(event);
}

}  // namespace velbrin::app_qt
