#pragma once

// Whether each watched application window is hidden or covered, looked at again whenever the X
// server tells of a change that may change an answer: while nothing happens on the screen the
// stream sleeps.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/polling_loop.h"
#include "runtime/subscription.h"
#include "workspace/window_occlusion.h"

namespace velbrin::workspace {

// Without a connection to the X server, the stream tries to open one again this often.
inline constexpr std::chrono::milliseconds kReconnectPeriod{4000};
// With or without a wait between calls, the kept connection asks again only after an X event
// that may change the answer, and at least every this many calls (events miss a few things).
inline constexpr int kTicksBetweenFullLooks = 16;

struct WatchedWindow {
  std::uint64_t window_id = 0;
  std::uint64_t handle = 0;  // the native (X) window id
  friend bool operator==(const WatchedWindow&, const WatchedWindow&) = default;
};

struct WindowOcclusionWatch {
  std::vector<WatchedWindow> windows;
  std::uint64_t epoch = 0;
  friend bool operator==(const WindowOcclusionWatch&, const WindowOcclusionWatch&) = default;
};

// The report the stream sends: one entry per watched window in watch-list order.
struct WindowOcclusionReport {
  std::vector<WindowOcclusion> windows;
  std::uint64_t epoch = 0;
  friend bool operator==(const WindowOcclusionReport&, const WindowOcclusionReport&) = default;
};

using WindowOcclusionJob = std::function<WindowOcclusionReport(WindowOcclusionWatch)>;

// Tests each window on the display of DISPLAY; without a display every window counts as visible.
WindowOcclusionReport window_occlusion_job(WindowOcclusionWatch watch);

// The same job keeping its connection from one call to the next (opened again once broken), and
// what the stream waits with between calls. Copies share the connection; one thread uses them.
class KeptOcclusion {
 public:
  KeptOcclusion();
  WindowOcclusionReport operator()(WindowOcclusionWatch watch) const;
  // Until the X server tells of something that may change an answer or `wake` (a descriptor, or
  // -1) can be read; `longest` at the most without `wake` or without a connection. Events that
  // cannot change an answer (a user time set on each key) do not end it.
  void wait_for_change(int wake, std::chrono::milliseconds longest) const;

 private:
  struct Kept;
  std::shared_ptr<Kept> kept_;
};
KeptOcclusion kept_connection_occlusion_job();

std::string window_occlusion_stream_key(const WindowOcclusionWatch& watch);

inline constexpr char kWindowOcclusionStreamName[] = "window occlusion";

// Sends the first answer, then each that differs from the last sent.
runtime::Subscription window_occlusion_stream_subscription(
    WindowOcclusionWatch watch, std::function<runtime::AppMessage(WindowOcclusionReport)> wrap);

}  // namespace velbrin::workspace
