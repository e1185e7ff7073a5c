#pragma once

// Work on a window's native handle, run on the GUI thread for a window action task.

#include "runtime/window_action.h"

class QWidget;

namespace velbrin::app_qt {

// `window` is the application's window, or null when it is not open.
runtime::WindowReply run_window_work(QWidget* window, const runtime::WindowWork& work);

}  // namespace velbrin::app_qt
