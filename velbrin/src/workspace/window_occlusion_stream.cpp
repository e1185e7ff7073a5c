#include "workspace/window_occlusion_stream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "runtime/stream_key.h"
#include "workspace/x11_occlusion.h"

namespace velbrin::workspace {

namespace {

WindowOcclusionReport occlusion_on(std::optional<X11Screen>& screen, const WindowOcclusionWatch& watch) {
  WindowOcclusionReport report{{}, watch.epoch};
  report.windows.reserve(watch.windows.size());
  for (const WatchedWindow& window : watch.windows) {
    const bool occluded = screen && screen->window_is_occluded(window.handle);
    report.windows.push_back(WindowOcclusion{runtime::WindowId{window.window_id}, window.handle, occluded});
  }
  return report;
}

}  // namespace

WindowOcclusionReport window_occlusion_job(WindowOcclusionWatch watch) {
  std::optional<X11Screen> screen = X11Screen::open();
  return occlusion_on(screen, watch);
}

struct KeptOcclusion::Kept {
  std::optional<X11Screen> screen;
  std::optional<WindowOcclusionWatch> watch;  // what `report` answers
  WindowOcclusionReport report;
  int quiet_ticks = 0;
};

KeptOcclusion::KeptOcclusion() : kept_(std::make_shared<Kept>()) {}

WindowOcclusionReport KeptOcclusion::operator()(WindowOcclusionWatch watch) const {
  Kept& held = *kept_;
  if (!held.screen || held.screen->stale()) {
    held.screen = X11Screen::open();
    held.watch.reset();
  }
  std::vector<std::uint64_t> handles;
  for (const WatchedWindow& window : watch.windows) handles.push_back(window.handle);
  const bool changed = !held.screen || held.screen->changed_since_last_call(handles);
  // Events miss a few things (a client appearing inside a covering frame): a full look now and then.
  if (!changed && held.watch == watch && ++held.quiet_ticks < kTicksBetweenFullLooks) return held.report;
  held.quiet_ticks = 0;
  held.report = occlusion_on(held.screen, watch);
  held.watch = std::move(watch);
  return held.report;
}

void KeptOcclusion::wait_for_change(int wake, std::chrono::milliseconds longest) const {
  Kept& held = *kept_;
  if (held.screen && !held.screen->stale()) {
    // The server tells of every change a look reads: with `wake` to end it, the wait needs no end.
    held.screen->wait_for_events(wake, wake >= 0 ? std::chrono::milliseconds(-1) : longest);
    return;
  }
  pollfd ready{wake, POLLIN, 0};
  ::poll(&ready, wake >= 0 ? 1 : 0, static_cast<int>(longest.count()));
}

KeptOcclusion kept_connection_occlusion_job() { return KeptOcclusion(); }

namespace {

// A descriptor that becomes readable once `token` asks the stream to stop, for a wait on the X
// connection to end with it; -1 when none could be made (the wait then ends by its time).
class StopWake {
 public:
  explicit StopWake(std::stop_token token)
      : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), on_stop_(std::move(token), [fd = fd_] {
          const std::uint64_t one = 1;
          // Should the write fail, the wait ends by its time.
          if (fd >= 0 && ::write(fd, &one, sizeof one) != sizeof one) return;
        }) {}
  ~StopWake() {
    if (fd_ >= 0) ::close(fd_);
  }
  StopWake(const StopWake&) = delete;
  StopWake& operator=(const StopWake&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
  std::stop_callback<std::function<void()>> on_stop_;
};

void watch_occlusion(runtime::StreamContext& context, const WindowOcclusionWatch& watch,
                     const std::function<runtime::AppMessage(WindowOcclusionReport)>& wrap) {
  const KeptOcclusion look;
  const StopWake wake(context.stop_token());
  std::optional<WindowOcclusionReport> sent;
  // Without a descriptor to wake it, the wait ends often enough for a stop to be seen soon.
  const std::chrono::milliseconds longest =
      wake.fd() >= 0 ? kReconnectPeriod : std::chrono::milliseconds(250);
  while (!context.stopped()) {
    std::optional<WindowOcclusionReport> report =
        runtime::run_guarded(kWindowOcclusionStreamName, [&] { return look(watch); });
    if (context.stopped()) return;
    if (report && report != sent) {
      sent = report;
      if (!context.emit(wrap(std::move(*report)))) return;
    }
    look.wait_for_change(wake.fd(), longest);
  }
}

}  // namespace

std::string window_occlusion_stream_key(const WindowOcclusionWatch& watch) {
  runtime::StreamKey key("window-occlusion");
  key.list(watch.windows.size());
  for (const WatchedWindow& window : watch.windows) key.number(window.window_id).number(window.handle);
  key.number(watch.epoch);
  return std::move(key).take();
}

runtime::Subscription window_occlusion_stream_subscription(
    WindowOcclusionWatch watch, std::function<runtime::AppMessage(WindowOcclusionReport)> wrap) {
  std::string key = window_occlusion_stream_key(watch);
  return runtime::stream_subscription(
      std::move(key),
      [watch = std::move(watch), wrap = std::move(wrap)](runtime::StreamContext& context) {
        watch_occlusion(context, watch, wrap);
      },
      1);
}

}  // namespace velbrin::workspace
