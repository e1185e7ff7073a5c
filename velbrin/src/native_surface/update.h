#pragma once

// The update of the native surface's family: the answers of its attach, stop, show and hide
// tasks.

#include "app_runtime/input_claims_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "native_surface/messages.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/redock_transition.h"
#include "native_surface/state.h"
#include "workspace/state.h"

namespace velbrin::native_surface {

// What the family takes from the update besides the slices: the overlays its barrier opens and
// the dock-back its redock transition asks for.
struct NativeSurfaceContext {
  OverlayOpener open;
  DockBack dock_back;
};

app::Task update_native_surface(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                app::WorkspaceState& workspace, app::StatusNoticeState& notice,
                                app::FamilyMessage<app::NativeSurfaceMessages>& message,
                                const NativeSurfaceContext& context);

}  // namespace velbrin::native_surface
