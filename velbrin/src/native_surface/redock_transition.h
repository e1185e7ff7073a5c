#pragma once

// The probe's redock transition run in the application: each surface result is judged by the
// transition's steps (redock_phase.h) and the step's action is carried out here.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "native_surface/deferred_step.h"
#include "native_surface/messages.h"
#include "native_surface/state.h"
#include "runtime/dock_back.h"
#include "runtime/input_claims_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// Right after the lifecycle became Active for (window, generation): the Visible wait of the
// detached window or of the reattached main window, or nothing.
runtime::Task begin_redock_transition(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                      runtime::WorkspaceState& workspace, runtime::WindowId window,
                                      std::uint64_t generation);

// A confirmed Visible wait of the detached window docks it back through `dock_back`.
runtime::Task handle_native_visible_result(NativeSurfaceState& native_surface,
                                           runtime::InputClaimsState& claims,
                                           runtime::WorkspaceState& workspace,
                                           const NativeSurfaceVisibleFinished& visible,
                                           const runtime::DockBack& dock_back);

// After `moved` panes left the detached window for the main window: the detached surface stops
// when the transition's session is focused in the main window, with the reattach as the deferred
// step; otherwise the emptied window closes as any detached window does.
runtime::Task hand_over_after_redock(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                     runtime::WorkspaceState& workspace, runtime::WindowId detached,
                                     std::size_t moved);

// The deferred step once the detached surface has stopped: the detached window closes and, when
// the session is still focused in the main window, the main window's surface is attached.
runtime::Task reattach_after_detached_stop(NativeSurfaceState& native_surface,
                                           const runtime::WorkspaceState& workspace,
                                           const ReattachAfterDetachedStop& step);

// A failed attach ends the transition.
void redock_attach_failed(NativeSurfaceState& native_surface, runtime::WindowId window,
                          std::uint64_t generation, std::string_view error);

// A window the transition names has closed: the transition is cancelled.
void cancel_redock_of_closed_window(NativeSurfaceState& native_surface, runtime::WindowId window);

}  // namespace velbrin::native_surface
