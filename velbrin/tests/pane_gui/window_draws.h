#pragma once

// The rectangles drawn into one window as the X server reports them: what reached the window,
// whether the toolkit painted and flushed it or a pane put it there itself.

#include <QRect>
#include <memory>
#include <string>
#include <vector>

namespace velbrin::journeys {
class DrawnAreas;
}

namespace velbrin::app_qt {

class WindowDraws {
 public:
  WindowDraws(const std::string& display, unsigned long window);
  ~WindowDraws();
  WindowDraws(const WindowDraws&) = delete;
  WindowDraws& operator=(const WindowDraws&) = delete;
  bool watching() const;
  // What was drawn since the last call, in the window's pixels.
  std::vector<QRect> take();

 private:
  std::unique_ptr<journeys::DrawnAreas> areas_;
};

}  // namespace velbrin::app_qt
