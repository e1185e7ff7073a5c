#pragma once

// The probe's redock transition run in the application: each surface result is judged by the
// transition's steps (redock_phase.h) and the step's action is carried out here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "app_runtime/input_claims_state.h"
#include "app_runtime/task.h"
#include "native_surface/deferred_step.h"
#include "native_surface/messages.h"
#include "native_surface/state.h"
#include "workspace/state.h"

namespace velbrin::native_surface {

// Right after the lifecycle became Active for (window, generation): the Visible wait of the
// detached window or of the reattached main window, or nothing.
app::Task begin_redock_transition(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                  app::WorkspaceState& workspace, app::WindowId window,
                                  std::uint64_t generation);

// Moves every pane of the detached window to the main window; the workspace does it.
using DockBack = std::function<app::Task(app::WindowId detached)>;

// A confirmed Visible wait of the detached window docks it back through `dock_back`.
app::Task handle_native_visible_result(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                       app::WorkspaceState& workspace,
                                       const app::NativeSurfaceVisibleFinished& visible,
                                       const DockBack& dock_back);

// After `moved` panes left the detached window for the main window: the detached surface stops
// when the transition's session is focused in the main window, with the reattach as the deferred
// step; otherwise the emptied window closes as any detached window does.
app::Task hand_over_after_redock(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                 app::WorkspaceState& workspace, app::WindowId detached, std::size_t moved);

// The deferred step once the detached surface has stopped: the detached window closes and, when
// the session is still focused in the main window, the main window's surface is attached.
app::Task reattach_after_detached_stop(app::NativeSurfaceState& native_surface,
                                       const app::WorkspaceState& workspace,
                                       const ReattachAfterDetachedStop& step);

// A failed attach ends the transition.
void redock_attach_failed(app::NativeSurfaceState& native_surface, app::WindowId window,
                          std::uint64_t generation, std::string_view error);

// A window the transition names has closed: the transition is cancelled.
void cancel_redock_of_closed_window(app::NativeSurfaceState& native_surface, app::WindowId window);

}  // namespace velbrin::native_surface
