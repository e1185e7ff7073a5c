#pragma once

// Once the window system has taken a press over for a move or resize of the window, the widget
// that got the press may never see its release. A watcher polls the button every 8 ms and,
// when it is up and no release has reached the widget meanwhile, hands the widget one.

class QWidget;

namespace velbrin::app_qt {

inline constexpr int kFrameReleasePollMs = 8;

void watch_frame_release(QWidget* target);

}  // namespace velbrin::app_qt
