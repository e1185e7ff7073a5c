#pragma once

// The native terminal surface's waits, each a blocking job that holds its own references to the
// surface (or the frame worker) and answers with one message: the stop (hide, then tear down and
// join), the hide barrier slice an overlay waits for, and the wait for a shown surface.

#include <chrono>
#include <cstdint>
#include <memory>

#include "app/ids.h"
#include "app/native_surface_records.h"
#include "app/task.h"
#include "native_pane/surface_signal.h"

namespace velbrin::native_frame {
class NativeFrameWorker;
}

namespace velbrin::native_surface {

// The surface's claim must have been released already (`ticket`); the frame worker, when given,
// is stopped first, since it may be waiting on the surface.
app::Task native_surface_stop_task(app::NativeStopKind kind, app::WindowId window, std::uint64_t generation,
                                   std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                   native_pane::ReleaseTicket ticket, std::chrono::nanoseconds timeout,
                                   std::shared_ptr<native_frame::NativeFrameWorker> frame_worker = nullptr);

// One slice of an overlay's hide barrier: the surface past `ticket`, or else the frame worker's
// hand-over to the portable renderer.
app::Task native_surface_hide_task(std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                   std::shared_ptr<native_frame::NativeFrameWorker> frame_worker,
                                   native_pane::ReleaseTicket ticket, std::chrono::nanoseconds timeout,
                                   std::uint64_t overlay_sequence);

// Waits up to five seconds for the surface to show a presented frame.
app::Task native_surface_visible_task(std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                      app::WindowId window, std::uint64_t generation);

}  // namespace velbrin::native_surface
