#pragma once

// The state slices the palette's handlers reach, named once so a new one is added here alone.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "palette/state.h"
#include "project_catalog/state.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

struct PaletteSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit PaletteSlices(Root& root)
      : palette(root),
        panes(root),
        agents(root),
        sharing(root),
        workspace(root),
        claims(root),
        notice(root),
        schedule(root),
        look(root),
        model_providers(root),
        catalog(root) {}

  app::PaletteState& palette;
  app::PanesState& panes;
  app::AgentsState& agents;
  app::LiveShareState& sharing;
  app::WorkspaceState& workspace;
  app::InputClaimsState& claims;
  app::StatusNoticeState& notice;
  app::ScheduledInputState& schedule;
  const app::LookState& look;
  const app::ModelProvidersState& model_providers;
  const app::ProjectCatalogState& catalog;
};

}  // namespace velbrin::handlers
