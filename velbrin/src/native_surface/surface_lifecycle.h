#pragma once

// The native terminal surface's lifecycle in the update function: the attach decided when a
// window opens, its result, the stop when the window closes, and the stop results. Everything
// runs on the GUI thread; creating a surface is a window action, stopping one a blocking job.

#include <chrono>
#include <memory>

#include "native_surface/messages.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/task.h"
#include "runtime/window_open_close.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// The next lifecycle generation; running out stops the program.
std::uint64_t next_generation(NativeSurfaceState& native_surface);
// How long a stop waits for the surface to hide before it tears it down anyway.
inline constexpr std::chrono::seconds kStopHideAllowance{5};

// The switches' decision for a window that just opened: the attach task, or none.
runtime::Task attach_native_surface_at_open(NativeSurfaceState& native_surface,
                                            const runtime::WindowOpened& opened);
// Creates a surface on the window, answering `NativeSurfaceAttachFinished` for the generation;
// without terminal content it shows what the probe's content switch asks for.
runtime::Task attach_native_surface_task(runtime::WindowId window, std::uint64_t generation,
                                         bool terminal_content);
// Once the surface is Active, the probe's overlay is requested through `open`.
runtime::Task handle_native_surface_attached(NativeSurfaceState& native_surface,
                                             runtime::InputClaimsState& claims,
                                             runtime::WorkspaceState& workspace,
                                             NativeSurfaceAttachFinished& attached,
                                             const OverlayOpener& open);
runtime::Task handle_native_surface_stopped(NativeSurfaceState& native_surface,
                                            const NativeSurfaceStopFinished& stopped);
// The lifecycle becomes Stopping for the window's surface; the frame worker, when given, stops
// with it.
runtime::Task begin_native_stop_barrier(NativeSurfaceState& native_surface, runtime::WindowId window,
                                        std::uint64_t generation,
                                        std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                        std::shared_ptr<native_frame::NativeFrameWorker> frame_worker,
                                        std::chrono::seconds hide_allowance);
// A surface outside the lifecycle stops under a generation of its own; the deferred step waits
// for it. The frame worker, when given, stops with it.
runtime::Task stop_orphan_native_surface(NativeSurfaceState& native_surface,
                                         std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                         std::shared_ptr<native_frame::NativeFrameWorker> frame_worker);

}  // namespace velbrin::native_surface
