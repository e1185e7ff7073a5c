#pragma once

// The overlay barrier in the application: starting one over the native surface's window,
// dropping it, and following the hide wait's answers until the overlay opens or the surface is
// given up.

#include <cstdint>
#include <functional>

#include "native_surface/deferred_step.h"
#include "native_surface/messages.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/overlay_barrier.h"
#include "native_surface/state.h"
#include "runtime/input_claim.h"
#include "runtime/input_claims_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// The next overlay sequence; running out stops the program.
std::uint64_t next_overlay_sequence(NativeSurfaceState& native_surface);

// Claims the overlay's input under the sequence: until the overlay opens, keys typed in the
// window are held for it instead of reaching the pane.
void hold_overlay_input(runtime::InputClaimsState& claims, const runtime::WorkspaceState& workspace,
                        std::uint64_t sequence, const runtime::FocusTarget& target, runtime::WindowId window);

// Asks the surface or its frame worker to hide: the frame worker hands the pane back to the
// portable renderer, the surface lets its frame go (the ticket names this hide).
void arm_hide(HideBarrierTarget& hide);

// Arms the hide, claims the overlay's input under a new sequence, stores the barrier (deadline
// five seconds from `now`) and returns the first hide wait.
runtime::Task start_overlay_barrier(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                    const runtime::WorkspaceState& workspace,
                                    const runtime::FocusTarget& target, runtime::WindowId window,
                                    HideBarrierTarget hide, Clock::time_point now);

// Drops the pending barrier, if any, with its claim and its handle.
void drop_pending_barrier(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                          const runtime::WorkspaceState& workspace);

// Gives the native surface up so that the overlay opens once the surface has stopped; the
// lifecycle decides how.
using GiveUpSurface = std::function<runtime::Task(OpenOverlayStep)>;

runtime::Task handle_native_hide_result(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                        const runtime::WorkspaceState& workspace,
                                        runtime::StatusNoticeState& notice,
                                        const NativeSurfaceHideFinished& hidden, Clock::time_point now,
                                        const OverlayOpener& open, const GiveUpSurface& give_up);

}  // namespace velbrin::native_surface
