#pragma once

// An overlay request in the application: it opens at once, waits behind a stopping surface, or
// starts a barrier that hides the native terminal surface of its window first.

#include "app_runtime/input_claim.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/task.h"
#include "native_surface/barrier_state.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/state.h"
#include "workspace/state.h"

namespace velbrin::native_surface {

// The overlay's task: the first hide wait, its opening task, or none.
app::Task trigger_overlay_barrier(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                  const app::WorkspaceState& workspace, const app::FocusTarget& target,
                                  app::WindowId window, Clock::time_point now, const OverlayOpener& open);

// While an overlay waits for the surface to hide or stop, no pane is offered to the surface again.
bool surface_held_for_overlay(const app::NativeSurfaceState& native_surface);

}  // namespace velbrin::native_surface
