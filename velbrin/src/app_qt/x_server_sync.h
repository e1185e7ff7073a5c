#pragma once

// Waits until the X server has handled what Qt's own connection sent so far. The requests of two
// connections are not ordered: before another connection (the native surface's) acts on a picture
// Qt flushed, the flush must have reached the screen.

namespace velbrin::app_qt {

// Returns at once off X11.
void wait_for_qt_x_requests();

}  // namespace velbrin::app_qt
