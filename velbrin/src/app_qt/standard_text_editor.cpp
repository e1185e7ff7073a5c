/*
 * Carries the user's changes from a QPlainTextEdit to the application and writes the application's
 * content back. A change runs from a Qt signal to a report method, which takes a snapshot with
 * content() and passes it to on_edit; set_content is the way back. While set_content writes,
 * from_application_ is up, so its own changes are not reported as the user's.
 */
#include "app_qt/standard_text_editor.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextBlock>
#include <chrono>

#include "app_qt/window_input.h"

namespace velbrin::app_qt {

StandardTextEditor::StandardTextEditor(QWidget* parent) : TextFieldWidget(parent) {
  setFrameShape(QFrame::NoFrame);
  // The node's padding is the text's margin: with the document's own on top, an editor sized to
  // its lines has a line too few in view and scrolls one out of sight.
  document()->setDocumentMargin(0);
  setUndoRedoEnabled(false);  // the field's own history replaces Qt's
  connect(this, &QPlainTextEdit::textChanged, this, [this] { report_edit(); });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { report_selection(); });
  connect(this, &QPlainTextEdit::selectionChanged, this, [this] { report_selection(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int line) { report_scroll(line); });
}

void StandardTextEditor::set_read_only(bool read_only) {
  setReadOnly(read_only);
  // The viewport covers the text and has a cursor shape of its own, so the shape is set there and
  // not on the editor.
  viewport()->setCursor(read_only ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

EditorContent StandardTextEditor::content() const {
  const QString text = toPlainText();
  const QTextCursor cursor = textCursor();
  // Qt counts UTF-16 units, the application bytes: with the cursor behind the é of "aéb", position
  // 2 becomes offset 3.
  return {text.toStdString(), utf8_offset(text, cursor.position()), utf8_offset(text, cursor.anchor())};
}

void StandardTextEditor::emit_action(element::EditorAction action) {
  if (callbacks_.on_edit) callbacks_.on_edit(std::move(action));
}

void StandardTextEditor::report_edit() {
  if (from_application_) return;
  const EditorContent now = content();
  // The edit is only noted here, beside the history's present value; set_content later hands the
  // history the text the application made of it. A change made by undo or redo is reported but not
  // noted as a new edit.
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

void StandardTextEditor::report_scroll(int first_line) {
  const int moved = first_line - first_line_;
  // Stored before the early return, so a scroll by the application still moves the base. If it
  // goes from 10 to 4 and the user then scrolls to 6, the action says 2, not -4.
  first_line_ = first_line;
  // Scrolling done to show a text the application set is not the user's.
  if (from_application_ || moved == 0) return;
  const EditorContent now = content();
  emit_action(
      {element::EditorAction::Kind::scroll, now.text, now.cursor, now.anchor, static_cast<float>(moved)});
}

void StandardTextEditor::set_content(const EditorContent& wanted) {
  // Runs before the comparison: after an ordinary edit the widget already shows the wanted text,
  // but the history still has to take it.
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
  // The anchor goes first, since a plain setPosition moves both ends; KeepAnchor then moves the
  // cursor alone. Anchor 5 and cursor 2 select 2 to 5 with the cursor at the front.
  cursor.setPosition(utf16_position(text, wanted.anchor));
  cursor.setPosition(utf16_position(text, wanted.cursor), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  from_application_ = false;
}

std::optional<QString> StandardTextEditor::copyable_selection() const {
  if (!has_selection()) return std::nullopt;
  // Qt separates the blocks of a selection with U+2029, which other programs would not take for a
  // line break.
  return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void StandardTextEditor::finish_command(text_field::EditCommand) {
  history_.last_edit_at.reset();
  repaint_field();
}

void StandardTextEditor::report_key_taken(const QKeyEvent& event) {
  if (callbacks_.on_key_taken) callbacks_.on_key_taken(event);
}

}  // namespace velbrin::app_qt
