#pragma once

// The update of the session family: sessions closing and exiting, the repaint ticks, the
// Orchestrator's session host requests, an ended agent pane's restart and the session rows.

#include <functional>

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "model_providers/state.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/state.h"
#include "orchestrator/state.h"
#include "panes/pane_close.h"
#include "panes/pane_grids.h"
#include "panes/session_messages.h"
#include "panes/state.h"
#include "workspace/state.h"

namespace velbrin::app {

// What the family takes from the update besides the slices.
struct SessionFamilyContext {
  pane_table::SessionCloser close;
  view::WindowContentView content;
  // The overlays a repaint tick may open once the native surface has hidden; built only then.
  std::function<native_surface::OverlayOpener()> opener;
  // A session host request reaches the Orchestrator's and the catalog's state, so the root answers it.
  std::function<void(SessionHostRequestArrived&)> host_request;
  // Set when the message changed nothing a view shows.
  bool* views_unchanged = nullptr;
};

Task update_sessions(PanesState& panes, AgentsState& agents, WorkspaceState& workspace,
                     const OrchestratorState& orchestrator, const ModelProvidersState& model_providers,
                     NativeSurfaceState& native_surface, InputClaimsState& claims, const LookState& look,
                     StatusNoticeState& notice, FamilyMessage<SessionMessages>& message,
                     const SessionFamilyContext& context);

}  // namespace velbrin::app
