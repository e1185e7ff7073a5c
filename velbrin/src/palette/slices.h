#pragma once

// The state slices the palette's handlers reach, named once so a new one is added here alone.

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "palette/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"

namespace velbrin::palette {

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

  PaletteState& palette;
  runtime::PanesState& panes;
  agent_state::AgentsState& agents;
  live_share::LiveShareState& sharing;
  runtime::WorkspaceState& workspace;
  runtime::InputClaimsState& claims;
  runtime::StatusNoticeState& notice;
  schedule_state::ScheduledInputState& schedule;
  const runtime::LookState& look;
  const model_providers::ModelProvidersState& model_providers;
  const catalog_state::ProjectCatalogState& catalog;
};

}  // namespace velbrin::palette
