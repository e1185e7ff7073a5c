#pragma once

// The application's deferred step: what waits until no native terminal surface is attached,
// attaching or stopping, how a new request joins it, and how the surface is given up so that it
// can run.

#include <optional>

#include "app_runtime/input_claims_state.h"
#include "app_runtime/task.h"
#include "native_surface/deferred_step.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/state.h"
#include "workspace/state.h"

namespace velbrin::native_surface {

// Merges the step into the waiting one by rank; an overlay that will not open loses its claim.
void merge_deferred_step(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                         const app::WorkspaceState& workspace, std::optional<DeferredStep> step);

// Gives the native surface up: settles a pending overlay barrier, merges the step, then stops an
// active surface, waits for a running attach or stop, or runs the step at once when nothing is
// attached.
app::Task finish_native_surface_barrier(app::NativeSurfaceState& native_surface,
                                        app::InputClaimsState& claims, app::WorkspaceState& workspace,
                                        std::optional<DeferredStep> step, const OverlayOpener& open);

// Runs the deferred step once no surface is attached, attaching or stopping, orphans included.
app::Task resume_deferred_step(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                               const app::WorkspaceState& workspace, const OverlayOpener& open);

// Closes the window now, or once its surface has stopped.
app::Task close_window_after_native_stop(app::NativeSurfaceState& native_surface,
                                         app::InputClaimsState& claims, app::WorkspaceState& workspace,
                                         app::WindowId window);

}  // namespace velbrin::native_surface
