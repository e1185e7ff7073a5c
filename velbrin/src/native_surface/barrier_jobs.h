#pragma once

// The blocking waits that stand between the interface and the native layer: a hide for an
// overlay, the stop of a surface, and a surface showing its frame. They run off the interface
// thread, own the handles they are given and release them before they return.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/expected.h"
#include "native_frame/frame_worker.h"
#include "native_pane/surface_signal.h"
#include "native_surface/barrier_state.h"

namespace velbrin::native_surface {

using native_pane::HideWaitResult;
using native_pane::VisibleWaitResult;

// Pending when the time-out passed first; a frame worker's wait never answers Superseded.
HideWaitResult wait_hide_barrier_job(HideBarrierTarget target, std::chrono::nanoseconds timeout);

struct StopRequest {
  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  native_pane::ReleaseTicket ticket;
  std::chrono::nanoseconds timeout{};
  std::optional<std::uint64_t> session;  // for the log line only
  std::uint64_t generation = 0;          // for the log line only
};

// Waits for the hide, then tears the worker down and joins it whatever the hide answered; only
// a failed teardown is an error.
expected<void, std::string> stop_native_surface_job(StopRequest request);

// Follows the surface through newer frames for at most five seconds in all.
inline constexpr std::chrono::seconds kVisibleWaitLimit{5};
VisibleWaitResult wait_surface_visible_job(std::shared_ptr<native_pane::NativeTerminalSurface> surface);

}  // namespace velbrin::native_surface
