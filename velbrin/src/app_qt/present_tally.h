#pragma once

// Window presents for the render statistics. Qt composes a window's GL panes into one frame and
// tells each visible pane that it was shown, so a window's presents are counted once per
// composition, not once per pane.

#include <QWidget>

namespace velbrin::app_qt {

// One pane of its window was shown in a presented frame.
void count_window_present(QWidget& pane);

}  // namespace velbrin::app_qt
