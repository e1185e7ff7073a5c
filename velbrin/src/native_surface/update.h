#pragma once

// The update of the native surface's family: the answers of its attach, stop, show and hide
// tasks.

#include "native_surface/messages.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/redock_transition.h"
#include "native_surface/state.h"
#include "runtime/dock_back.h"
#include "runtime/input_claims_state.h"
#include "runtime/message_family.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// What the family takes from the update besides the slices: the overlays its barrier opens and
// the dock-back its redock transition asks for.
struct NativeSurfaceContext {
  OverlayOpener open;
  runtime::DockBack dock_back;
};

runtime::Task update_native_surface(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                    runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                                    runtime::FamilyMessage<NativeSurfaceMessages>& message,
                                    const NativeSurfaceContext& context);

}  // namespace velbrin::native_surface
