#pragma once

// The native terminal surface's lifecycle in the update function: the attach decided when a
// window opens, its result, the stop when the window closes, and the stop results. Everything
// runs on the GUI thread; creating a surface is a window action, stopping one a blocking job.

#include <chrono>
#include <memory>

#include "app_runtime/input_claims_state.h"
#include "app_runtime/task.h"
#include "native_surface/messages.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/state.h"
#include "workspace/state.h"
#include "workspace/window_messages.h"

namespace velbrin::native_surface {

// The next lifecycle generation; running out stops the program.
std::uint64_t next_generation(app::NativeSurfaceState& native_surface);
// How long a stop waits for the surface to hide before it tears it down anyway.
inline constexpr std::chrono::seconds kStopHideAllowance{5};

// The switches' decision for a window that just opened: the attach task, or none.
app::Task attach_native_surface_at_open(app::NativeSurfaceState& native_surface,
                                        const app::WindowOpened& opened);
// Creates a surface on the window, answering `NativeSurfaceAttachFinished` for the generation;
// without terminal content it shows what the probe's content switch asks for.
app::Task attach_native_surface_task(app::WindowId window, std::uint64_t generation, bool terminal_content);
// Once the surface is Active, the probe's overlay is requested through `open`.
app::Task handle_native_surface_attached(app::NativeSurfaceState& native_surface,
                                         app::InputClaimsState& claims, app::WorkspaceState& workspace,
                                         app::NativeSurfaceAttachFinished& attached,
                                         const OverlayOpener& open);
app::Task handle_native_surface_stopped(app::NativeSurfaceState& native_surface,
                                        const app::NativeSurfaceStopFinished& stopped);
// The lifecycle becomes Stopping for the window's surface; the frame worker, when given, stops
// with it.
app::Task begin_native_stop_barrier(app::NativeSurfaceState& native_surface, app::WindowId window,
                                    std::uint64_t generation,
                                    std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                    std::shared_ptr<native_frame::NativeFrameWorker> frame_worker,
                                    std::chrono::seconds hide_allowance);
// A surface outside the lifecycle stops under a generation of its own; the deferred step waits
// for it. The frame worker, when given, stops with it.
app::Task stop_orphan_native_surface(app::NativeSurfaceState& native_surface,
                                     std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                     std::shared_ptr<native_frame::NativeFrameWorker> frame_worker);

}  // namespace velbrin::native_surface
