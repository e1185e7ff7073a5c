#pragma once

// The application's deferred step: what waits until no native terminal surface is attached,
// attaching or stopping, how a new request joins it, and how the surface is given up so that it
// can run.

#include <optional>

#include "native_surface/deferred_step.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// Merges the step into the waiting one by rank; an overlay that will not open loses its claim.
void merge_deferred_step(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                         const runtime::WorkspaceState& workspace, std::optional<DeferredStep> step);

// Gives the native surface up: settles a pending overlay barrier, merges the step, then stops an
// active surface, waits for a running attach or stop, or runs the step at once when nothing is
// attached.
runtime::Task finish_native_surface_barrier(NativeSurfaceState& native_surface,
                                            runtime::InputClaimsState& claims,
                                            runtime::WorkspaceState& workspace,
                                            std::optional<DeferredStep> step, const OverlayOpener& open);

// Runs the deferred step once no surface is attached, attaching or stopping, orphans included.
runtime::Task resume_deferred_step(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                   const runtime::WorkspaceState& workspace, const OverlayOpener& open);

// Closes the window now, or once its surface has stopped.
runtime::Task close_window_after_native_stop(NativeSurfaceState& native_surface,
                                             runtime::InputClaimsState& claims,
                                             runtime::WorkspaceState& workspace, runtime::WindowId window);

}  // namespace velbrin::native_surface
