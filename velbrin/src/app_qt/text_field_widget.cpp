/*
 * Gives the line edit and the plain text editor one set of edit commands, reached from keys and
 * the context menu alike. Both ways end in perform, which changes the Qt field, partly through
 * hooks of the derived class, and then calls finish_command. Meanwhile edit_kind_ and
 * from_history_ tell the derived class's change handlers what sort of change they see. Clearing
 * last_edit_at ends the current undo group.
 */
#include "app_qt/text_field_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "app_qt/cluster_keys.h"
#include "app_qt/qt_key_press.h"

namespace velbrin::app_qt {

using text_field::EditCommand;
using text_field::EditKind;

template <class QtField>
TextFieldWidget<QtField>::TextFieldWidget(QWidget* parent) : QtField(parent) {
  // Keeps Qt's own menu away and leaves right clicks to mousePressEvent, which opens this one.
  this->setContextMenuPolicy(Qt::PreventContextMenu);
  menu_runner_ = [this](const EditMenuFlags& flags, QPoint global) {
    return run_edit_menu(this, flags, global);
  };
}

template <class QtField>
void TextFieldWidget<QtField>::apply_history_text(const std::string& text) {
  from_history_ = true;
  // Replacing the whole selection fires the field's change signals while from_history_ is up, so
  // the handlers must run within this call.
  this->selectAll();
  replace_selection(QString::fromStdString(text));
  from_history_ = false;
}

template <class QtField>
void TextFieldWidget<QtField>::perform(EditCommand command) {
  edit_kind_ = EditKind::Other;
  switch (command) {
    case EditCommand::Undo:
      if (auto text = text_field::undo_text_edit(history_)) apply_history_text(*text);
      break;
    case EditCommand::Redo:
      if (auto text = text_field::redo_text_edit(history_)) apply_history_text(*text);
      break;
    case EditCommand::Cut:
      // The clipboard is written before the text goes. The nested Delete checks for read-only, so
      // Cut in a read-only field just copies; finish_command runs for both commands.
      if (auto text = copyable_selection()) {
        write_clipboard_text(*text);
        perform(EditCommand::Delete);
      }
      break;
    case EditCommand::Copy:
      if (auto text = copyable_selection()) write_clipboard_text(*text);
      break;
    case EditCommand::Paste:
      if (!this->isReadOnly()) this->paste();
      break;
    case EditCommand::Delete:
      if (has_selection() && !this->isReadOnly()) delete_selection();
      break;
    case EditCommand::SelectAll:
      this->selectAll();
      break;
  }
  finish_command(command);
}

template <class QtField>
void TextFieldWidget<QtField>::keyPressEvent(QKeyEvent* event) {
  // The window's focus child, also while the window system has not made the window active
  // (`hasFocus` says false then, though the keys come here).
  const FieldKeyPlan plan = plan_field_key(*event, this->window()->focusWidget() == this);
  if (plan.command || plan.leave) {
    if (plan.command) perform(*plan.command);
    // Escape leaves the field, as a click beside it does; the window takes the keys again.
    if (plan.leave) this->window()->setFocus(Qt::OtherFocusReason);
    event->accept();
    report_key_taken(*event);
    return;
  }
  if (plan.pass) {
    event->ignore();
    return;
  }
  if (plan.breaks_group) history_.last_edit_at.reset();
  // Set before the key is handled, because the change signals fire inside that call and read the
  // kind there.
  edit_kind_ = plan.kind;
  if (take_cluster_key(*this, *event)) {
    event->accept();
  } else {
    QtField::keyPressEvent(event);
  }
  edit_kind_ = EditKind::Other;
  // A key that Qt's field ignored goes on to the parent and is not reported as taken.
  if (event->isAccepted()) report_key_taken(*event);
}

template <class QtField>
void TextFieldWidget<QtField>::mousePressEvent(QMouseEvent* event) {
  // A click may put the cursor elsewhere, so typing after it starts a new undo step.
  history_.last_edit_at.reset();
  if (event->button() == Qt::RightButton) {
    if (offers_menu()) {
      open_menu(event->globalPosition().toPoint());
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  QtField::mousePressEvent(event);
}

template <class QtField>
void TextFieldWidget<QtField>::open_menu(QPoint global) {
  this->setFocus(Qt::MouseFocusReason);
  const text_field::EditMenuState state{
      !history_.undo_entries.empty(), !history_.redo_entries.empty(), has_selection(),
      clipboard_has_text(),           !history_.value.empty(),        is_secure()};
  // The menu may outlive the field, so no member may be touched between the runner's return and
  // the check.
  const QPointer<QObject> alive(this);
  const std::optional<EditCommand> chosen = menu_runner_(text_field::edit_menu_flags(state), global);
  if (!alive) return;  // the view dropped the field while its menu was open
  if (chosen) perform(*chosen);
  history_.last_edit_at.reset();
  repaint_field();
}

template <class QtField>
void TextFieldWidget<QtField>::inputMethodEvent(QInputMethodEvent* event) {
  // Composed text does not pass through the key plan, so it gets its kind here.
  edit_kind_ = EditKind::Other;
  QtField::inputMethodEvent(event);
}

// The bodies are in this source file, so a further Qt base needs its own line here or it will not
// link.
template class TextFieldWidget<QLineEdit>;
template class TextFieldWidget<QPlainTextEdit>;

}  // namespace velbrin::app_qt
