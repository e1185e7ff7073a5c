#pragma once

// A pane's start-up (its GL objects, its first frames, the glyphs it rasterizes), its end, a
// window's resize and a burst of output leave megabytes free inside the allocator's heaps: a
// moment after the panes change, once that work is over, the free pages go back to the system.

#include <QTimer>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/ids.h"

namespace velbrin::app_qt {

// What of the panes, changed, leaves free memory behind.
struct PaneWork {
  std::size_t live_panes = 0;
  std::vector<element::Size> window_sizes;
  std::uint64_t output_repaints = 0;
  friend bool operator==(const PaneWork&, const PaneWork&) = default;
};

inline constexpr std::chrono::milliseconds kFreeMemoryWait{3000};

class FreeMemoryRelease {
 public:
  // `release` gives the free pages back (the process's allocator unless a test says otherwise).
  explicit FreeMemoryRelease(std::function<void()> release = {},
                             std::chrono::milliseconds wait = kFreeMemoryWait);
  // Told after each batch of messages; a change starts the wait anew.
  void follow(PaneWork work);

 private:
  using Clock = std::chrono::steady_clock;
  void waited();

  std::function<void()> release_;
  std::chrono::milliseconds wait_;
  QTimer timer_;
  std::optional<PaneWork> work_;
  Clock::time_point changed_at_;
};

}  // namespace velbrin::app_qt
