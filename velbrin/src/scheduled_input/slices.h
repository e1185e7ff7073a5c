#pragma once

// The state slices the scheduled-input handlers reach, named once so a new one is added here alone.

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "model_providers/state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"

namespace velbrin::scheduled_input {

struct ScheduleSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit ScheduleSlices(Root& root)
      : schedule(root),
        panes(root),
        agents(root),
        workspace(root),
        notice(root),
        catalog(root),
        model_providers(root),
        look(root) {}

  schedule_state::ScheduledInputState& schedule;
  runtime::PanesState& panes;
  agent_state::AgentsState& agents;
  runtime::WorkspaceState& workspace;
  runtime::StatusNoticeState& notice;
  const catalog_state::ProjectCatalogState& catalog;
  const model_providers::ModelProvidersState& model_providers;
  const runtime::LookState& look;
};

}  // namespace velbrin::scheduled_input
