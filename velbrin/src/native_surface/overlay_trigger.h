#pragma once

// An overlay request in the application: it opens at once, waits behind a stopping surface, or
// starts a barrier that hides the native terminal surface of its window first.

#include "native_surface/barrier_state.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/state.h"
#include "runtime/input_claim.h"
#include "runtime/input_claims_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// The overlay's task: the first hide wait, its opening task, or none.
runtime::Task trigger_overlay_barrier(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                      const runtime::WorkspaceState& workspace,
                                      const runtime::FocusTarget& target, runtime::WindowId window,
                                      Clock::time_point now, const OverlayOpener& open);

// While an overlay waits for the surface to hide or stop, no pane is offered to the surface again.
bool surface_held_for_overlay(const NativeSurfaceState& native_surface);

}  // namespace velbrin::native_surface
