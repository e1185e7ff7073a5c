#pragma once

// A native surface's worker reads its own X connection only in a pass, so an idle surface would
// hear that a window closed over it only at its next frame. The toolkit's connection is read all
// the time: it asks for the surface window's exposes too (the server tells every client that
// asks), and each one it is told of asks the surface's worker for a repair.

#include <atomic>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace velbrin::native_pane {
class NativeSurfaceSignal;
}

namespace velbrin::app_qt {

// Shared by a surface's device, which names its window once made, and the toolkit's filter.
class ExposeWatch {
 public:
  explicit ExposeWatch(xcb_connection_t* toolkit) : toolkit_(toolkit) {}
  // On the surface's worker, once the window is made: the toolkit's connection is told of its
  // exposes from now on.
  void watch(std::uint32_t window);
  // Before the surface's window is destroyed: its number may be handed out again.
  void forget() { window_.store(0, std::memory_order_release); }
  // 0 until the window is made and after it is forgotten.
  std::uint32_t window() const { return window_.load(std::memory_order_acquire); }

 private:
  xcb_connection_t* const toolkit_;
  std::atomic<std::uint32_t> window_{0};
};

// A watch on the toolkit's X connection for a surface's device; none without that connection.
std::shared_ptr<ExposeWatch> toolkit_expose_watch();

// From now on each expose of the watched window the toolkit is told of asks the worker behind
// `signal` for a repair. Interface thread only.
void repair_on_exposes(std::shared_ptr<const ExposeWatch> watch,
                       std::weak_ptr<native_pane::NativeSurfaceSignal> signal);

}  // namespace velbrin::app_qt
