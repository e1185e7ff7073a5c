#pragma once

// Choosing a command palette row: the palette closes and the row's action runs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "palette/state.h"
#include "panes/state.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Opens the agent session with this id from the pane the palette was opened over (with `agent`
// in place of that pane's when given). Resuming one starts a pane, which the root does.
using AgentSessionOpener = std::function<app::Task(
    const std::string& session_id, std::optional<dock::PaneId> from, std::optional<app::AgentKind> agent)>;

// Runs the highlighted result's action (its secondary one when `secondary`). A closed palette,
// a highlight outside the results, or a missing secondary action do nothing and leave the
// palette open.
app::Task run_palette_item(app::PaletteState& palette, app::PanesState& panes, app::AgentsState& agents,
                           app::WorkspaceState& workspace, app::ScheduledInputState& schedule,
                           app::InputClaimsState& claims, app::StatusNoticeState& notice, bool secondary,
                           const AgentSessionOpener& open_session);

// Highlights `row` of the results first when one is given (a row past the results runs nothing),
// then runs the highlighted result.
app::Task choose_palette_row(app::PaletteState& palette, app::PanesState& panes, app::AgentsState& agents,
                             app::WorkspaceState& workspace, app::ScheduledInputState& schedule,
                             app::InputClaimsState& claims, app::StatusNoticeState& notice,
                             std::optional<std::uint64_t> row, bool secondary,
                             const AgentSessionOpener& open_session);

}  // namespace velbrin::handlers
