#pragma once

// Window presents for the render statistics. The panes Qt paints in one pass reach the screen in
// one flush of the window's backing store, so a window's presents are counted once per flush, not
// once per pane.

#include <QWidget>

namespace velbrin::app_qt {

// One pane of its window was shown in a presented frame.
void count_window_present(QWidget& pane);

}  // namespace velbrin::app_qt
