#pragma once

// What a native terminal surface's worker drives: a window of its own lying over the pane,
// drawn and presented on the worker thread. The worker decides when to show, hide, move, resize,
// draw and present (and checks the failure injection point before each guarded call); a device
// only performs the calls, one at a time. Every call but the constructor happens on the worker
// thread, but for a frame's pass that `draws_on_any_thread` lets an owner's thread run.

#include <cstdint>
#include <string>

#include "base/expected.h"
#include "native_pane/native_switches.h"
#include "native_pane/surface_signal.h"

namespace velbrin::native_pane {

using DeviceStatus = expected<void, std::string>;

struct ClientSize {
  std::uint32_t width = 0, height = 0;
};

class NativeSurfaceDevice {
 public:
  virtual ~NativeSurfaceDevice() = default;
  // Makes the window, the GPU context and, for terminal content, the cell renderer.
  virtual DeviceStatus init(SurfaceContent content) = 0;
  // The parent window's client area, physical pixels, as the display server last told of it.
  virtual expected<ClientSize, std::string> client_size() = 0;
  // The same, asked of the display server now: a resize just made may not have been told of yet.
  virtual expected<ClientSize, std::string> client_size_now() { return client_size(); }
  // Stages showing or hiding the window; made real by the next commit.
  virtual DeviceStatus set_shown(bool shown) = 0;
  // Stages the window's position in the parent's client area.
  virtual DeviceStatus set_offset(std::uint32_t x, std::uint32_t y) = 0;
  // Sends what was staged, then waits until the display server has applied it.
  virtual DeviceStatus commit() = 0;
  virtual DeviceStatus wait_commit() = 0;
  // The window and its buffers take the visible size.
  virtual DeviceStatus resize_buffers(std::uint32_t width, std::uint32_t height) = 0;
  virtual DeviceStatus draw(const NativeSurfaceFrame& frame, std::uint32_t width, std::uint32_t height) = 0;
  // The probe's translucent fill.
  virtual DeviceStatus paint_diagnostic() = 0;
  // Swaps and returns once the frame is on screen, or once it is sent where everything sent after
  // it reaches the screen after it (the next commit's wait then finds it on screen). The frame
  // after it paints only where the display server has read this one.
  virtual DeviceStatus present() = 0;
  // Sends again what the display server lost of the window's last picture, with no new frame. The
  // frame after it paints only where the display server has read what it sent.
  virtual DeviceStatus repair() { return {}; }
  // Releases the GPU objects and the window (after the worker's last commit).
  virtual void release() = 0;
  // While true, the calls of a frame's pass (the size, draw, present, and a hide) may come from
  // another thread than the worker's: the device then has no GPU context that a thread must hold.
  // A frame that turns out to need one there is left unshown, and `left_to_worker` then answers
  // true once: the worker's own pass of it draws it again.
  virtual bool draws_on_any_thread() const { return false; }
  virtual bool left_to_worker() { return false; }
};

}  // namespace velbrin::native_pane
