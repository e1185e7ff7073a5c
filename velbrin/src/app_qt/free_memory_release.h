#pragma once

// A pane's start-up (its GL objects, its first frames, the glyphs it rasterizes) and a pane's end
// leave megabytes free inside the allocator's heaps: a moment after the panes change, once that
// work is over, the free pages go back to the system.

#include <QTimer>
#include <cstddef>
#include <optional>

namespace velbrin::app_qt {

class FreeMemoryRelease {
 public:
  FreeMemoryRelease();
  // Told the number of live panes after each batch of messages; a change starts the wait anew.
  void follow(std::size_t live_panes);

 private:
  QTimer timer_;
  std::optional<std::size_t> panes_;
};

}  // namespace velbrin::app_qt
