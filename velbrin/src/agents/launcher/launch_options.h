#pragma once

// The launch options dialog's messages: opening it on a launcher row with the row's remembered
// preset, the choices, presets saved, updated and applied from launch_config.json, the
// environment editor, closing, and launching with the options.

#include <cstdint>

#include "agents/launcher/launch_options_messages.h"
#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/secrets_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "model_providers/state.h"
#include "panes/pane_grids.h"
#include "panes/state.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Every message but opening and closing is dropped while no dialog is open. Only launching has
// a follow-up task: the live-status refresh of where the agent started.
app::Task update_launch_options(app::PanesState& panes, app::AgentsState& agents, const app::LookState& look,
                                app::WorkspaceState& workspace, const app::ProjectCatalogState& catalog,
                                app::InputClaimsState& claims, app::StatusNoticeState& notice,
                                const app::ModelProvidersState& model_providers,
                                const app::SecretsState& secrets,
                                app::FamilyMessage<app::LaunchOptionsMessages>& message,
                                const view::WindowContentView& content);

}  // namespace velbrin::handlers
