#include "app_qt/standard_text_editor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <chrono>

#include "app_qt/qt_key_press.h"
#include "app_qt/window_input.h"

namespace velbrin::app_qt {
namespace {

using text_field::EditCommand;
using text_field::EditKind;

}  // namespace

StandardTextEditor::StandardTextEditor(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setUndoRedoEnabled(false);  // the history below replaces Qt's
  connect(this, &QPlainTextEdit::textChanged, this, [this] { report_edit(); });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { report_selection(); });
  connect(this, &QPlainTextEdit::selectionChanged, this, [this] { report_selection(); });
  menu_runner_ = [this](const EditMenuFlags& flags, QPoint global) {
    return run_edit_menu(this, flags, global);
  };
}

void StandardTextEditor::set_read_only(bool read_only) {
  setReadOnly(read_only);
  viewport()->setCursor(read_only ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

EditorContent StandardTextEditor::content() const {
  const QString text = toPlainText();
  const QTextCursor cursor = textCursor();
  return {text.toStdString(), utf8_offset(text, cursor.position()), utf8_offset(text, cursor.anchor())};
}

void StandardTextEditor::emit_action(element::EditorAction action) {
  if (callbacks_.on_edit) callbacks_.on_edit(std::move(action));
}

void StandardTextEditor::report_edit() {
  if (from_application_) return;
  const EditorContent now = content();
  if (!from_history_) {
    history_.pending_edit = text_field::PendingTextEdit{history_.value, static_cast<std::uint8_t>(edit_kind_),
                                                        std::chrono::steady_clock::now()};
  }
  emit_action({element::EditorAction::Kind::edit, now.text, now.cursor, now.anchor, 0});
}

void StandardTextEditor::report_selection() {
  if (from_application_) return;
  const EditorContent now = content();
  emit_action({element::EditorAction::Kind::select, now.text, now.cursor, now.anchor, 0});
}

void StandardTextEditor::set_content(const EditorContent& wanted) {
  text_field::apply_text_input(history_, wanted.text);
  const EditorContent shown = content();
  if (shown == wanted) return;
  from_application_ = true;
  const QString text = QString::fromStdString(wanted.text);
  if (shown.text != wanted.text) {
    // Keeps the scroll position across a replaced text.
    const int scrolled = verticalScrollBar()->value();
    setPlainText(text);
    verticalScrollBar()->setValue(scrolled);
  }
  QTextCursor cursor = textCursor();
  cursor.setPosition(utf16_position(text, wanted.anchor));
  cursor.setPosition(utf16_position(text, wanted.cursor), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  from_application_ = false;
}

void StandardTextEditor::apply_history_text(const std::string& text) {
  from_history_ = true;
  selectAll();
  insertPlainText(QString::fromStdString(text));
  from_history_ = false;
}

void StandardTextEditor::perform(EditCommand command) {
  edit_kind_ = EditKind::Other;
  const bool has_selection = textCursor().hasSelection();
  switch (command) {
    case EditCommand::Undo:
      if (auto text = text_field::undo_text_edit(history_)) apply_history_text(*text);
      break;
    case EditCommand::Redo:
      if (auto text = text_field::redo_text_edit(history_)) apply_history_text(*text);
      break;
    case EditCommand::Cut:
      if (!has_selection) break;
      write_clipboard_text(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
      perform(EditCommand::Delete);
      break;
    case EditCommand::Copy:
      if (has_selection)
        write_clipboard_text(
            textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
      break;
    case EditCommand::Paste:
      if (!isReadOnly()) paste();
      break;
    case EditCommand::Delete:
      if (has_selection && !isReadOnly()) textCursor().removeSelectedText();
      break;
    case EditCommand::SelectAll:
      selectAll();
      break;
  }
  history_.last_edit_at.reset();
  viewport()->update();
}

void StandardTextEditor::keyPressEvent(QKeyEvent* event) {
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
  QPlainTextEdit::keyPressEvent(event);
  edit_kind_ = EditKind::Other;
  if (event->isAccepted() && callbacks_.on_key_taken) callbacks_.on_key_taken(*event);
}

void StandardTextEditor::mousePressEvent(QMouseEvent* event) {
  history_.last_edit_at.reset();
  if (event->button() == Qt::RightButton) {
    if (callbacks_.on_edit) {
      open_menu(event->globalPosition().toPoint());
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  QPlainTextEdit::mousePressEvent(event);
}

void StandardTextEditor::open_menu(QPoint global) {
  setFocus(Qt::MouseFocusReason);
  const bool has_selection = textCursor().hasSelection();
  const text_field::EditMenuState state{
      !history_.undo_entries.empty(), !history_.redo_entries.empty(), has_selection,
      clipboard_has_text(),           !history_.value.empty(),        false};
  const QPointer<QObject> alive(this);
  const std::optional<EditCommand> chosen = menu_runner_(text_field::edit_menu_flags(state), global);
  if (!alive) return;  // the view dropped the editor while its menu was open
  if (chosen) perform(*chosen);
  history_.last_edit_at.reset();
  viewport()->update();
}

void StandardTextEditor::inputMethodEvent(QInputMethodEvent* event) {
  edit_kind_ = EditKind::Other;
  QPlainTextEdit::inputMethodEvent(event);
}

}  // namespace velbrin::app_qt
