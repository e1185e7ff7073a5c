#pragma once

// The state slices the scheduled-input handlers reach, named once so a new one is added here alone.

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "model_providers/state.h"
#include "project_catalog/state.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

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

  app::ScheduledInputState& schedule;
  app::PanesState& panes;
  app::AgentsState& agents;
  app::WorkspaceState& workspace;
  app::StatusNoticeState& notice;
  const app::ProjectCatalogState& catalog;
  const app::ModelProvidersState& model_providers;
  const app::LookState& look;
};

}  // namespace velbrin::scheduled_input
