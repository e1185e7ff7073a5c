#pragma once

// The update of the Orchestrator family: the side panel's views, the records browser, the
// workbench and the setup form.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "desktop/desktop_opener.h"
#include "model_providers/state.h"
#include "orchestrator/messages.h"
#include "orchestrator/state.h"
#include "panes/pane_grids.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::app {

// What the family takes from the update besides the slices.
struct OrchestratorContext {
  bool isolated = false;
  desktop::DesktopOpener* desktop = nullptr;
  // A dialog or overlay of any feature that takes the keyboard is open.
  bool keyboard_dialog_open = false;
  view::WindowContentView content;
};

Task update_orchestrator(WorkspaceState& workspace, InputClaimsState& claims, StatusNoticeState& notice,
                         const ProjectCatalogState& catalog, OrchestratorState& orchestrator,
                         PanesState& panes, AgentsState& agents, const ModelProvidersState& model_providers,
                         FamilyMessage<OrchestratorMessages>& message, const OrchestratorContext& context);

}  // namespace velbrin::app
