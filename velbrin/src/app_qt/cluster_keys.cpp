#include "app_qt/cluster_keys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <optional>
#include <string_view>

#include "text_field/cluster_steps.h"

namespace velbrin::app_qt {
namespace {

using text_field::CaretStep;

struct ClusterKey {
  CaretStep step;
  bool select = false;
  bool deletes() const { return step == CaretStep::Backspace || step == CaretStep::Delete; }
};

std::optional<ClusterKey> cluster_key_of(const QKeyEvent& event) {
  if (event.matches(QKeySequence::MoveToPreviousChar)) return ClusterKey{CaretStep::Back};
  if (event.matches(QKeySequence::MoveToNextChar)) return ClusterKey{CaretStep::Forward};
  if (event.matches(QKeySequence::SelectPreviousChar)) return ClusterKey{CaretStep::Back, true};
  if (event.matches(QKeySequence::SelectNextChar)) return ClusterKey{CaretStep::Forward, true};
  if (event.matches(QKeySequence::Delete)) return ClusterKey{CaretStep::Delete};
  // The toolkit's Backspace is the key without Control, Shift held or not.
  if (event.key() == Qt::Key_Backspace && !(event.modifiers() & Qt::ControlModifier))
    return ClusterKey{CaretStep::Backspace};
  return std::nullopt;
}

// The caret's line and where the key takes the caret in it; none when the toolkit keeps the key:
// a selection Left, Right or a deletion acts on, a right-to-left line (Left goes forward there),
// an edit of a read-only field, an end of the line.
struct LineStep {
  int to = 0;
  ClusterKey key;
};

std::optional<LineStep> line_step(const QWidget& field, const QString& line, int caret, bool has_selection,
                                  bool read_only, const QKeyEvent& event) {
  const std::optional<ClusterKey> key = cluster_key_of(event);
  if (!key || (has_selection && !key->select) || (read_only && key->deletes())) return std::nullopt;
  if (field.layoutDirection() != Qt::LeftToRight || line.isRightToLeft()) return std::nullopt;
  const std::u16string_view text(reinterpret_cast<const char16_t*>(line.utf16()),
                                 static_cast<std::size_t>(line.size()));
  const auto to = static_cast<int>(text_field::caret_step(text, static_cast<std::size_t>(caret), key->step));
  if (to == caret) return std::nullopt;
  return LineStep{to, *key};
}

void offer_primary(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard != nullptr && clipboard->supportsSelection() && !text.isEmpty())
    clipboard->setText(text, QClipboard::Selection);
}

}  // namespace

bool take_cluster_key(QLineEdit& field, const QKeyEvent& event) {
  const int caret = field.cursorPosition();
  const std::optional<LineStep> step =
      line_step(field, field.text(), caret, field.hasSelectedText(), field.isReadOnly(), event);
  if (!step) return false;
  if (step->key.select) {
    const int anchor = !field.hasSelectedText()          ? caret
                       : field.selectionStart() == caret ? field.selectionEnd()
                                                         : field.selectionStart();
    field.setSelection(anchor, step->to - anchor);
    // As the toolkit's own selecting keys do, the selection is offered to the primary selection.
    if (field.echoMode() == QLineEdit::Normal) offer_primary(field.selectedText());
  } else if (step->key.deletes()) {
    field.setSelection(caret, step->to - caret);
    field.del();
  } else {
    field.setCursorPosition(step->to);
  }
  return true;
}

bool take_cluster_key(QPlainTextEdit& field, const QKeyEvent& event) {
  QTextCursor cursor = field.textCursor();
  const QTextBlock block = cursor.block();
  const std::optional<LineStep> step = line_step(field, block.text(), cursor.positionInBlock(),
                                                 cursor.hasSelection(), field.isReadOnly(), event);
  if (!step) return false;
  const int to = block.position() + step->to;
  if (step->key.deletes()) {
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  } else {
    cursor.setPosition(to, step->key.select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  }
  field.setTextCursor(cursor);
  if (step->key.select) offer_primary(cursor.selectedText());
  return true;
}

}  // namespace velbrin::app_qt
