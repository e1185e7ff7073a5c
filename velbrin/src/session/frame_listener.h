#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace velbrin::session {

// Called after output changed the screen of a pane drawn by the native surface: true when the
// surface takes over presenting the pending frame, false when the application must redraw.
using FrameListener = std::function<bool()>;

// The terminal's optional frame listener under its own lock; the listener is called after the
// lock is released, so it may take any lock of its own.
class FrameListenerSlot {
 public:
  void set(std::shared_ptr<const FrameListener> listener) {
    std::lock_guard lock(lock_);
    listener_ = std::move(listener);
  }
  void clear() { set(nullptr); }
  // Clears the slot only while it still holds `listener`: whoever set another since keeps it.
  void clear_if(const std::shared_ptr<const FrameListener>& listener) {
    std::shared_ptr<const FrameListener> released;
    std::lock_guard lock(lock_);
    if (listener_ == listener) released = std::move(listener_);
  }

  // The listener's answer; false without a listener.
  bool notify() {
    std::shared_ptr<const FrameListener> listener;
    {
      std::lock_guard lock(lock_);
      listener = listener_;
    }
    return listener && *listener && (*listener)();
  }

 private:
  std::mutex lock_;
  std::shared_ptr<const FrameListener> listener_;
};

}  // namespace velbrin::session
