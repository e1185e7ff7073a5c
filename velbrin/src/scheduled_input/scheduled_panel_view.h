#pragma once

// The scheduled tasks panel: every scheduled-input record as a card in four sections (Needs
// attention, Paused plans, Upcoming, History) with the actions its state allows.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "scheduled_input/scheduled_binding.h"
#include "stores/scheduled_input.h"

namespace velbrin::scheduled_input {

// What one card shows, worked out from its record and the live sessions.
struct ScheduledPanelRow {
  stores::ScheduledInput record;
  std::string time_text;
  std::optional<stores::ScheduledProject> project_context;
  std::optional<std::string> last_sent_text;
  bool session_open = false;
  bool session_openable = false;
  bool one_off_target_ready = false;
};

// `targets` holds the record's pane.
ScheduledPanelRow scheduled_panel_row(const runtime::PanesState& panes,
                                      const runtime::WorkspaceState& workspace,
                                      const catalog_state::ProjectCatalogState& catalog,
                                      const agent_state::AgentsState& agents,
                                      const agents::TargetIndex& targets,
                                      const stores::ScheduledInput& record);

// Whitespace runs collapsed to single spaces, at most `n` characters, "…" when cut.
std::string preview_text(std::string_view text, std::size_t n);

// The panel for the window it is open in; none elsewhere.
std::optional<runtime::AppElement> scheduled_panel_view(
    const schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
    const runtime::WorkspaceState& workspace, const catalog_state::ProjectCatalogState& catalog,
    const agent_state::AgentsState& agents, const runtime::LookState& look, runtime::WindowId window);

}  // namespace velbrin::scheduled_input
