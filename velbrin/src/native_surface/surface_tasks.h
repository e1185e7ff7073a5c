#pragma once

// The stop of a window's native terminal surface as a blocking job that holds its own references
// to the surface and the frame worker and answers with `NativeSurfaceStopFinished`. The hide and
// Visible waits are in wait_tasks.h.

#include <chrono>
#include <cstdint>
#include <memory>

#include "native_pane/surface_signal.h"
#include "native_surface/stop_kind.h"
#include "runtime/ids.h"
#include "runtime/task.h"

namespace velbrin::native_frame {
class NativeFrameWorker;
}

namespace velbrin::native_surface {

// The surface's claim must have been released already (`ticket`); the frame worker, when given,
// is stopped first, since it may be waiting on the surface.
runtime::Task native_surface_stop_task(
    NativeStopKind kind, runtime::WindowId window, std::uint64_t generation,
    std::shared_ptr<native_pane::NativeTerminalSurface> surface, native_pane::ReleaseTicket ticket,
    std::chrono::nanoseconds timeout,
    std::shared_ptr<native_frame::NativeFrameWorker> frame_worker = nullptr);

}  // namespace velbrin::native_surface
