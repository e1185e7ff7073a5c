#pragma once

// The caret keys of the text fields by the shared cluster rules (text_field/cluster_steps.h)
// rather than the toolkit's: Left, Right, their Shift selections, Delete and Backspace in a
// left-to-right line without a selection to collapse or delete.

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

namespace velbrin::app_qt {

// Whether the field took the key; otherwise the toolkit handles it as usual (also at the ends of a
// line, where its own handling crosses to the next line of an editor).
bool take_cluster_key(QLineEdit& field, const QKeyEvent& event);
bool take_cluster_key(QPlainTextEdit& field, const QKeyEvent& event);

}  // namespace velbrin::app_qt
