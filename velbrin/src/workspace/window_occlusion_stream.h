#pragma once

// Polls every 250 ms whether each watched application window is hidden or covered.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/polling_loop.h"
#include "app/subscription.h"
#include "workspace/window_occlusion.h"

namespace velbrin::app_streams {

inline constexpr std::chrono::milliseconds kWindowOcclusionPeriod{250};
// The kept connection asks again only after an X event that may change the answer, and at least
// every this many ticks.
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

using app::WindowOcclusion;

// The report the stream sends: one entry per watched window in watch-list order.
struct WindowOcclusionReport {
  std::vector<WindowOcclusion> windows;
  std::uint64_t epoch = 0;
  friend bool operator==(const WindowOcclusionReport&, const WindowOcclusionReport&) = default;
};

using WindowOcclusionJob = std::function<WindowOcclusionReport(WindowOcclusionWatch)>;

// Tests each window on the display of DISPLAY; without a display every window counts as visible.
WindowOcclusionReport window_occlusion_job(WindowOcclusionWatch watch);
// The same job keeping its connection from one tick to the next (opened again once broken): a
// quiet tick costs one round trip, not a connection and its set-up, four times a second.
WindowOcclusionJob kept_connection_occlusion_job();

std::string window_occlusion_stream_key(const WindowOcclusionWatch& watch);

inline constexpr char kWindowOcclusionStreamName[] = "window occlusion";

using WindowOcclusionPolicy =
    DirectPolicy<OnFailure::SkipTick, kWindowOcclusionStreamName, WindowOcclusionWatch, WindowOcclusionJob>;

app::Subscription window_occlusion_stream_subscription(
    WindowOcclusionWatch watch, std::function<app::AppMessage(WindowOcclusionReport)> wrap,
    WindowOcclusionJob job = kept_connection_occlusion_job());

}  // namespace velbrin::app_streams
