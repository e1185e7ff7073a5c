#pragma once

// The update of the command palette's messages.

#include <cstdint>
#include <functional>
#include <optional>

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/overlay_request.h"
#include "app_runtime/task.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "palette/messages.h"
#include "palette/state.h"
#include "panes/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// What the family takes from the update besides the slices.
struct PaletteContext {
  bool isolated = false;
  // Opening the palette is an overlay request.
  OverlayRequest request_overlay;
  // Runs the result at the row (the highlighted one when none), its secondary action when asked;
  // the root runs it, as resuming a row's session starts a pane.
  std::function<app::Task(std::optional<std::uint64_t> row, bool secondary)> run_row;
};

app::Task update_palette(app::LiveShareState& sharing, app::PanesState& panes, app::AgentsState& agents,
                         const app::ModelProvidersState& model_providers, app::PaletteState& palette,
                         app::InputClaimsState& claims, const app::WorkspaceState& workspace,
                         app::FamilyMessage<app::PaletteMessages>& message, const PaletteContext& context);

}  // namespace velbrin::handlers
