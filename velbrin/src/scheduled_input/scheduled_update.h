#pragma once

// The update step of the scheduled-input messages: the editor, the scheduled tasks panel, their
// commands and keys, and the runtime's tick.

#include <optional>

#include "app_runtime/input_claims_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "palette/state.h"
#include "scheduled_input/messages.h"
#include "scheduled_input/scheduled_task_open.h"

namespace velbrin::scheduled_input {

// The task of a scheduled-input message. The panes a record's session or agent starts in are
// sized on `content`.
app::Task update_scheduled_input(app::ScheduledInputState& schedule, app::PanesState& panes,
                                 app::AgentsState& agents, app::PaletteState& palette,
                                 app::InputClaimsState& claims, app::WorkspaceState& workspace,
                                 app::StatusNoticeState& notice, const app::ProjectCatalogState& catalog,
                                 const app::ModelProvidersState& model_providers, const app::LookState& look,
                                 app::FamilyMessage<app::ScheduleMessages>& message,
                                 const view::WindowContentView& content);

}  // namespace velbrin::scheduled_input
