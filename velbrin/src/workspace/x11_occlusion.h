#pragma once

// Whether a top-level window is hidden or fully covered by other windows, from the X server's
// stacking order. Every failed query counts as not occluded: a wrong "visible" only costs a
// redraw, a wrong "covered" would freeze a window the user sees.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace velbrin::workspace {

// Covering windows other than maximized ones lose this band on each side (drop shadows and
// invisible resize borders are part of a window's bounds but do not hide what is below).
inline constexpr int kCoverShrink = 24;
// Windows above the tested one examined at most, nearest first.
inline constexpr int kMaxWindowsAbove = 1024;

class X11Screen {
 public:
  // A connection to `display_name` (the DISPLAY variable when null); none when it cannot be made.
  static std::optional<X11Screen> open(const char* display_name = nullptr);
  X11Screen(X11Screen&&) noexcept;
  X11Screen& operator=(X11Screen&&) noexcept;
  ~X11Screen();

  // `handle` is the window's X id. Not occluded when the window is gone, is the active window or
  // its area cannot be read; occluded when it is minimized or not viewable, or when a window
  // above it covers its whole area.
  bool window_is_occluded(std::uint64_t handle);
  // Asks the server, once per handle, for the events that change what `window_is_occluded` says
  // (stacking, mapping and geometry of the top-level windows, the active window; the states of
  // the windows above that a look read) and tells whether any came since the last call; true for
  // a handle not seen before. The handles' own property changes are never asked for, not even as
  // windows above: the caller learns of their states and opacity on its own connection. Changes of
  // properties the answer does not read do not count.
  bool changed_since_last_call(std::span<const std::uint64_t> handles);
  // Blocks until the server told of an event that may change an answer (taken here, it counts at
  // the next call; those that cannot are dropped), `wake` (a descriptor, or -1) can be read, or
  // `longest` passed (a negative `longest` never passes).
  void wait_for_events(int wake, std::chrono::milliseconds longest);
  // The connection broke (the server went away): a new one would answer.
  bool stale() const;

  struct Impl;

 private:
  explicit X11Screen(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace velbrin::workspace
