#pragma once

// The update of the command palette's messages.

#include <filesystem>
#include <functional>
#include <optional>

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/overlay_request.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "palette/messages.h"
#include "palette/state.h"
#include "panes/pane_grids.h"
#include "panes/state.h"
#include "project_catalog/state.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// What the family takes from the update besides the slices.
struct PaletteContext {
  bool isolated = false;
  // Opening the palette is an overlay request.
  OverlayRequest request_overlay;
  // Claude Code's per-process session files, looked up only when a row runs.
  std::function<std::optional<std::filesystem::path>()> claude_config_dir;
  view::WindowContentView content;  // sizes the pane a row's resumed session starts in
};

app::Task update_palette(app::LiveShareState& sharing, app::PanesState& panes, app::AgentsState& agents,
                         const app::LookState& look, const app::ModelProvidersState& model_providers,
                         app::PaletteState& palette, app::InputClaimsState& claims,
                         app::WorkspaceState& workspace, const app::ProjectCatalogState& catalog,
                         app::ScheduledInputState& schedule, app::StatusNoticeState& notice,
                         app::FamilyMessage<app::PaletteMessages>& message, const PaletteContext& context);

}  // namespace velbrin::handlers
