#include "app_qt/standard_text_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <chrono>

#include "app_qt/qt_key_press.h"

namespace velbrin::app_qt {
namespace {

using text_field::EditCommand;
using text_field::EditKind;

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

StandardTextInput::StandardTextInput(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setReadOnly(true);
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { on_text_changed(text); });
  menu_runner_ = [this](const EditMenuFlags& flags, QPoint global) {
    return run_edit_menu(this, flags, global);
  };
}

void StandardTextInput::set_callbacks(TextInputCallbacks callbacks) {
  callbacks_ = std::move(callbacks);
  setReadOnly(!editable());
  setCursor(editable() ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void StandardTextInput::set_secure(bool secure) {
  if (secure == secure_) return;
  secure_ = secure;
  if (secure && !mask_style_) {
    mask_style_ = std::make_unique<BulletMaskStyle>();
    setStyle(mask_style_.get());
  }
  setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void StandardTextInput::set_value(const std::string& value) {
  text_field::set_text_if_changed(history_, value);
  const QString wanted = QString::fromStdString(value);
  if (text() == wanted) return;
  from_application_ = true;
  setText(wanted);
  from_application_ = false;
}

void StandardTextInput::on_text_changed(const QString& qtext) {
  if (from_application_) return;
  std::string text = qtext.toStdString();
  if (from_history_) {
    history_.value = text;
    history_.last_edit_at.reset();
  } else {
    text_field::record_text_edit(history_, text, static_cast<std::uint8_t>(edit_kind_),
                                 std::chrono::steady_clock::now());
  }
  if (callbacks_.on_input) callbacks_.on_input(std::move(text));
}

std::optional<QString> StandardTextInput::selected() {
  if (!hasSelectedText()) return std::nullopt;
  return selectedText();
}

void StandardTextInput::apply_history_text(const std::string& text) {
  from_history_ = true;
  selectAll();
  insert(QString::fromStdString(text));
  from_history_ = false;
}

void StandardTextInput::perform(EditCommand command) {
  edit_kind_ = EditKind::Other;
  switch (command) {
    case EditCommand::Undo:
      if (auto text = text_field::undo_text_edit(history_)) apply_history_text(*text);
      break;
    case EditCommand::Redo:
      if (auto text = text_field::redo_text_edit(history_)) apply_history_text(*text);
      break;
    case EditCommand::Cut:
      if (secure_ || !hasSelectedText()) break;
      write_clipboard_text(selectedText());
      perform(EditCommand::Delete);
      break;
    case EditCommand::Copy:
      if (!secure_ && hasSelectedText()) write_clipboard_text(selectedText());
      break;
    case EditCommand::Paste:
      if (!isReadOnly()) paste();
      break;
    case EditCommand::Delete:
      if (hasSelectedText() && !isReadOnly()) del();
      break;
    case EditCommand::SelectAll:
      selectAll();
      history_.last_edit_at.reset();
      break;
  }
  update();
}

void StandardTextInput::keyPressEvent(QKeyEvent* event) {
  const FieldKeyPlan plan = plan_field_key(*event, hasFocus());
  if (plan.command || plan.leave) {
    if (plan.command) perform(*plan.command);
    // Escape leaves the field, as a click beside it does; the window takes the keys again.
    if (plan.leave) window()->setFocus(Qt::OtherFocusReason);
    event->accept();
    if (callbacks_.on_key_taken) callbacks_.on_key_taken(*event);
    return;
  }
  if (plan.breaks_group) history_.last_edit_at.reset();
  edit_kind_ = plan.kind;
  QLineEdit::keyPressEvent(event);
  edit_kind_ = EditKind::Other;
  if (event->isAccepted() && callbacks_.on_key_taken) callbacks_.on_key_taken(*event);
}

void StandardTextInput::mousePressEvent(QMouseEvent* event) {
  history_.last_edit_at.reset();
  if (event->button() == Qt::RightButton) {
    if (editable()) {
      open_menu(event->globalPosition().toPoint());
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void StandardTextInput::open_menu(QPoint global) {
  setFocus(Qt::MouseFocusReason);
  const text_field::EditMenuState state{
      !history_.undo_entries.empty(), !history_.redo_entries.empty(), hasSelectedText(),
      clipboard_has_text(),           !history_.value.empty(),        secure_};
  const QPointer<QObject> alive(this);
  const std::optional<EditCommand> chosen = menu_runner_(text_field::edit_menu_flags(state), global);
  if (!alive) return;  // the view dropped the field while its menu was open
  if (chosen) perform(*chosen);
  history_.last_edit_at.reset();
  update();
}

void StandardTextInput::inputMethodEvent(QInputMethodEvent* event) {
  edit_kind_ = EditKind::Other;
  QLineEdit::inputMethodEvent(event);
}

}  // namespace velbrin::app_qt
