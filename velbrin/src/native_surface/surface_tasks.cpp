#include "native_surface/surface_tasks.h"

#include <fmt/format.h>

#include <utility>

#include "base/log.h"
#include "native_frame/frame_worker.h"

namespace velbrin::native_surface {
namespace {

using native_pane::HideWaitResult;
using native_pane::VisibleWaitResult;

constexpr auto kVisiblePatience = std::chrono::seconds(5);

std::string join_failure(std::string_view prefix, const app::JoinFailure& failure) {
  return fmt::format("{}{}", prefix, app::join_failure_text(failure));
}

// The frame worker's hand-over as a hide outcome.
HideWaitResult hide_outcome(native_frame::HideBarrier barrier) {
  switch (barrier) {
    case native_frame::HideBarrier::HandedOver:
      return HideWaitResult::Hidden;
    case native_frame::HideBarrier::Stopped:
      return HideWaitResult::WorkerExited;
    case native_frame::HideBarrier::TimedOut:
      return HideWaitResult::Pending;
  }
  return HideWaitResult::Pending;
}

}  // namespace

app::Task native_surface_stop_task(app::NativeStopKind kind, app::WindowId window, std::uint64_t generation,
                                   std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                   native_pane::ReleaseTicket ticket, std::chrono::nanoseconds timeout,
                                   std::shared_ptr<native_frame::NativeFrameWorker> frame_worker) {
  if (frame_worker) native_frame::stop_native_frame_worker(*frame_worker->shared);
  auto failed = [kind, window, generation](const app::JoinFailure& failure) -> app::AppMessage {
    return app::NativeSurfaceStopFinished{
        kind, window, join_failure("native terminal surface stop task: ", failure), generation};
  };
  return app::job_task(
      [kind, window, generation, ticket, timeout, surface = std::move(surface),
       frame_worker = std::move(frame_worker)]() mutable -> app::AppMessage {
        // The last reference to a stopped frame worker joins its thread.
        frame_worker.reset();
        std::optional<std::string> error;
        if (surface) {
          const HideWaitResult hidden = native_pane::wait_native_surface_frame(*surface, ticket, timeout);
          if (hidden == HideWaitResult::Hidden)
            log::debug(log::kApp, "native terminal surface exact hide barrier acknowledged, generation {}",
                       ticket.generation);
          else
            log::write_line(log::kApp, fmt::format("native terminal surface hide barrier resolved as {}; "
                                                   "continuing with teardown/join",
                                                   native_pane::hide_wait_name(hidden)));
          if (std::optional<std::string> torn = native_pane::join_native_surface_worker(*surface))
            error = fmt::format("native terminal surface teardown/join failed after hide state {}: {}",
                                native_pane::hide_wait_name(hidden), *torn);
        }
        surface.reset();
        return app::NativeSurfaceStopFinished{kind, window, std::move(error), generation};
      },
      failed);
}

app::Task native_surface_hide_task(std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                   std::shared_ptr<native_frame::NativeFrameWorker> frame_worker,
                                   native_pane::ReleaseTicket ticket, std::chrono::nanoseconds timeout,
                                   std::uint64_t overlay_sequence) {
  auto failed = [overlay_sequence](const app::JoinFailure& failure) -> app::AppMessage {
    return app::NativeSurfaceHideFinished{fail(join_failure("native terminal surface hide task: ", failure)),
                                          overlay_sequence};
  };
  return app::job_task(
      [surface = std::move(surface), frame_worker = std::move(frame_worker), ticket, timeout,
       overlay_sequence]() mutable -> app::AppMessage {
        HideWaitResult outcome = HideWaitResult::WorkerExited;
        if (surface)
          outcome = native_pane::wait_native_surface_frame(*surface, ticket, timeout);
        else if (frame_worker)
          outcome = hide_outcome(native_frame::wait_native_hide_barrier(*frame_worker, timeout));
        surface.reset();
        frame_worker.reset();
        return app::NativeSurfaceHideFinished{outcome, overlay_sequence};
      },
      failed);
}

app::Task native_surface_visible_task(std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                      app::WindowId window, std::uint64_t generation) {
  auto failed = [window, generation](const app::JoinFailure& failure) -> app::AppMessage {
    return app::NativeSurfaceVisibleFinished{
        fail(join_failure("native terminal surface visible task: ", failure)), window, generation};
  };
  return app::job_task(
      [surface = std::move(surface), window, generation]() mutable -> app::AppMessage {
        const VisibleWaitResult outcome =
            surface ? native_pane::wait_native_surface_visible(*surface, kVisiblePatience)
                    : VisibleWaitResult::WorkerExited;
        surface.reset();
        return app::NativeSurfaceVisibleFinished{outcome, window, generation};
      },
      failed);
}

}  // namespace velbrin::native_surface
