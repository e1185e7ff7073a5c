#pragma once

// Work on a window's native handle, run on the GUI thread for a window action task.

#include "app_runtime/window_action.h"

class QWidget;

namespace velbrin::app_qt {

// `window` is the application's window, or null when it is not open.
app::WindowReply run_window_work(QWidget* window, const app::WindowWork& work);

}  // namespace velbrin::app_qt
