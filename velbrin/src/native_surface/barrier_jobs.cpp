/*
 * Blocks the calling thread until the native layer has hidden, stopped or shown a terminal
 * surface, or until a time limit passes. Hides awaited on a surface and on a frame worker are both
 * answered as `HideWaitResult`, so callers need not know which one they waited for.
 */
#include "native_surface/barrier_jobs.h"

#include <fmt/format.h>

#include <utility>

#include "base/log.h"

namespace velbrin::native_surface {
namespace {

// `TimedOut` leaves the switch and shares the final return, which also gives the function a result
// for a value outside the enumeration.
HideWaitResult as_hide_result(native_frame::HideBarrier barrier) {
  switch (barrier) {
    case native_frame::HideBarrier::HandedOver:
      return HideWaitResult::Hidden;
    case native_frame::HideBarrier::Stopped:
      return HideWaitResult::WorkerExited;
    case native_frame::HideBarrier::TimedOut:
      break;
  }
  return HideWaitResult::Pending;
}

std::string session_text(const std::optional<std::uint64_t>& session) {
  return session ? fmt::format("Some({})", *session) : std::string("None");
}

}  // namespace

HideWaitResult wait_hide_barrier_job(HideBarrierTarget target, std::chrono::nanoseconds timeout) {
  if (auto* hide = std::get_if<SurfaceHide>(&target)) {
    // Moved into a local so that this handle is released when the function returns; a parameter
    // may live until the end of the caller's full expression.
    const std::shared_ptr<native_pane::NativeTerminalSurface> surface = std::move(hide->surface);
    return native_pane::wait_native_surface_frame(*surface, {hide->frame_generation, hide->claim_sequence},
                                                  timeout);
  }
  // The variant has two alternatives, so whatever is not a `SurfaceHide` is read as the worker.
  const std::shared_ptr<native_frame::NativeFrameWorker> worker =
      std::move(std::get<FrameWorkerHide>(target).worker);
  return as_hide_result(native_frame::wait_native_hide_barrier(*worker, timeout));
}

expected<void, std::string> stop_native_surface_job(StopRequest request) {
  const std::shared_ptr<native_pane::NativeTerminalSurface> surface = std::move(request.surface);
  const HideWaitResult hide =
      native_pane::wait_native_surface_frame(*surface, request.ticket, request.timeout);
  // The hide's answer decides only what is logged; the join below runs either way.
  if (hide == HideWaitResult::Hidden) {
    log::debug(log::kApp, "native terminal surface exact hide barrier acknowledged for {}, generation {}",
               session_text(request.session), request.generation);
  } else {
    log::info(log::kApp, "native terminal surface hide barrier resolved as {}; continuing with teardown/join",
              native_pane::hide_wait_name(hide));
  }
  if (const std::optional<std::string> failure = native_pane::join_native_surface_worker(*surface))
    return fail(fmt::format("native terminal surface teardown/join failed after hide state {}: {}",
                            native_pane::hide_wait_name(hide), *failure));
  return {};
}

VisibleWaitResult wait_surface_visible_job(std::shared_ptr<native_pane::NativeTerminalSurface> surface) {
  // One deadline is fixed before the loop, so newer frames cannot extend the wait: if a frame is
  // superseded after 2 seconds, the next wait gets the remaining 3.
  const auto deadline = std::chrono::steady_clock::now() + kVisibleWaitLimit;
  for (;;) {
    // The clock may pass the deadline between the loop's test and this line; the clamp then passes
    // zero instead of a negative time.
    const auto left = std::max(std::chrono::nanoseconds(0), deadline - std::chrono::steady_clock::now());
    const VisibleWaitResult result = native_pane::wait_native_surface_visible(*surface, left);
    // Only `Superseded` leads to another round, and once the deadline has passed it is returned as
    // the answer too.
    if (result != VisibleWaitResult::Superseded || std::chrono::steady_clock::now() >= deadline)
      return result;
  }
}

}  // namespace velbrin::native_surface
