#include "workspace/window_occlusion_stream.h"

#include <memory>
#include <vector>

#include "app/stream_key.h"
#include "workspace/x11_occlusion.h"

namespace velbrin::app_streams {

namespace {

WindowOcclusionReport occlusion_on(std::optional<X11Screen>& screen, const WindowOcclusionWatch& watch) {
  WindowOcclusionReport report{{}, watch.epoch};
  report.windows.reserve(watch.windows.size());
  for (const WatchedWindow& window : watch.windows) {
    const bool occluded = screen && screen->window_is_occluded(window.handle);
    report.windows.push_back(WindowOcclusion{app::WindowId{window.window_id}, window.handle, occluded});
  }
  return report;
}

}  // namespace

WindowOcclusionReport window_occlusion_job(WindowOcclusionWatch watch) {
  std::optional<X11Screen> screen = X11Screen::open();
  return occlusion_on(screen, watch);
}

WindowOcclusionJob kept_connection_occlusion_job() {
  struct Kept {
    std::optional<X11Screen> screen;
    std::optional<WindowOcclusionWatch> watch;  // what `report` answers
    WindowOcclusionReport report;
    int quiet_ticks = 0;
  };
  // Shared by the copies of the job; only the stream's own thread runs them.
  auto kept = std::make_shared<Kept>();
  return [kept](WindowOcclusionWatch watch) {
    Kept& held = *kept;
    if (!held.screen || held.screen->stale()) {
      held.screen = X11Screen::open();
      held.watch.reset();
    }
    std::vector<std::uint64_t> handles;
    for (const WatchedWindow& window : watch.windows) handles.push_back(window.handle);
    const bool changed = !held.screen || held.screen->changed_since_last_call(handles);
    // Events miss a few things (a covering window turning translucent): a full look now and then.
    if (!changed && held.watch == watch && ++held.quiet_ticks < kTicksBetweenFullLooks) return held.report;
    held.quiet_ticks = 0;
    held.report = occlusion_on(held.screen, watch);
    held.watch = std::move(watch);
    return held.report;
  };
}

std::string window_occlusion_stream_key(const WindowOcclusionWatch& watch) {
  StreamKey key("window-occlusion");
  key.list(watch.windows.size());
  for (const WatchedWindow& window : watch.windows) key.number(window.window_id).number(window.handle);
  key.number(watch.epoch);
  return std::move(key).take();
}

app::Subscription window_occlusion_stream_subscription(
    WindowOcclusionWatch watch, std::function<app::AppMessage(WindowOcclusionReport)> wrap,
    WindowOcclusionJob job) {
  std::string key = window_occlusion_stream_key(watch);
  return app::stream_subscription(
      std::move(key),
      polling_stream_body(WindowOcclusionPolicy(std::move(watch), std::move(job), std::move(wrap)),
                          kWindowOcclusionPeriod),
      1);
}

}  // namespace velbrin::app_streams
