#pragma once

// The update of the Orchestrator family: the side panel's views, the records browser, the
// workbench and the setup form.

#include "agents/state.h"
#include "desktop/desktop_opener.h"
#include "model_providers/state.h"
#include "orchestrator/messages.h"
#include "orchestrator_state/state.h"
#include "panes/pane_grids.h"
#include "project_catalog/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "workspace/state.h"

namespace velbrin::orchestrator {

// What the family takes from the update besides the slices.
struct OrchestratorContext {
  bool isolated = false;
  desktop::DesktopOpener* desktop = nullptr;
  // A dialog or overlay of any feature that takes the keyboard is open.
  bool keyboard_dialog_open = false;
  panes::WindowContentView content;
};

runtime::Task update_orchestrator(workspace::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                  runtime::StatusNoticeState& notice,
                                  const project_catalog::ProjectCatalogState& catalog,
                                  orchestrator_state::OrchestratorState& orchestrator,
                                  runtime::PanesState& panes, agents::AgentsState& agents,
                                  const model_providers::ModelProvidersState& model_providers,
                                  runtime::FamilyMessage<OrchestratorMessages>& message,
                                  const OrchestratorContext& context);

}  // namespace velbrin::orchestrator
