#pragma once

// Polls every 250 ms whether each watched application window is hidden or covered.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/native_surface_records.h"
#include "app/subscription.h"
#include "app_streams/polling_loop.h"

namespace velbrin::app_streams {

inline constexpr std::chrono::milliseconds kWindowOcclusionPeriod{250};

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

std::string window_occlusion_stream_key(const WindowOcclusionWatch& watch);

class WindowOcclusionPolicy {
 public:
  using Tick = std::monostate;
  using Result = WindowOcclusionReport;
  using Item = WindowOcclusionReport;
  static constexpr std::string_view kName = "window occlusion";

  WindowOcclusionPolicy(WindowOcclusionWatch watch, WindowOcclusionJob job,
                        std::function<app::AppMessage(WindowOcclusionReport)> wrap)
      : watch_(std::move(watch)), job_(std::move(job)), wrap_(std::move(wrap)) {}

  Tick prepare() { return {}; }
  Result run(const Tick&) { return job_(watch_); }
  std::optional<Result> failed() { return std::nullopt; }
  Item complete(Result result, Tick&&, const std::optional<Item>&) { return result; }
  const Item& compared(const Item& item) { return item; }
  app::AppMessage message(Item item) { return wrap_(std::move(item)); }
  std::optional<Item> initial_last_sent() { return std::nullopt; }

 private:
  WindowOcclusionWatch watch_;
  WindowOcclusionJob job_;
  std::function<app::AppMessage(WindowOcclusionReport)> wrap_;
};

app::Subscription window_occlusion_stream_subscription(
    WindowOcclusionWatch watch, std::function<app::AppMessage(WindowOcclusionReport)> wrap,
    WindowOcclusionJob job = window_occlusion_job);

}  // namespace velbrin::app_streams
