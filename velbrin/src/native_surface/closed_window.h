#pragma once

// A closing window's native steps before its state goes: the redock that names it ends, its
// frame worker and surface are taken out and stopped, and the application ends once no window is
// left.

#include <cstdint>

#include "native_surface/state.h"
#include "native_surface/surface_lifecycle_state.h"
#include "runtime/ids.h"
#include "runtime/input_claims_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// How a closing window's surface stops.
enum class ClosedWindowStop : std::uint8_t {
  None,
  Lifecycle,  // the lifecycle was Active for the window: it becomes Stopping
  Orphan,     // another lifecycle is current: the window's surface stops on its own
};

ClosedWindowStop plan_closed_window(const NativeSurfaceLifecycle& lifecycle, runtime::WindowId window,
                                    bool had_surface);

// Runs before the window's state is removed; the deferred step resumes after the bookkeeping.
runtime::Task stop_native_surface_of_closed_window(NativeSurfaceState& native_surface,
                                                   runtime::InputClaimsState& claims,
                                                   runtime::WorkspaceState& workspace,
                                                   runtime::WindowId window);

}  // namespace velbrin::native_surface
