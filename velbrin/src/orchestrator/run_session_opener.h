#pragma once

// Opening the interactive session of one Manager run: the run's agent (Claude Code or Codex),
// launched by the Manager with its task prompt in the run's folder on its own pseudo-terminal,
// docked as the last tab of the target window's focused group.

#include <cstdint>
#include <string>

#include "agent_launch/host_lookup.h"
#include "agent_state/state.h"
#include "base/expected.h"
#include "ledger/ledger_state.h"
#include "manager_storage/catalog_snapshot.h"
#include "orchestrator/session_host_request.h"
#include "panes/pane_grids.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

inline constexpr std::string_view kRunWindowUnavailable = "Velbrin window unavailable";
inline constexpr std::string_view kNoFocusedPane = "velbrin_no_focused_pane";

// The run a session host request names, as its checks found it.
struct CheckedRun {
  manager::Run run;
  manager::CatalogSnapshot catalog;
  std::uint64_t configuration_revision = 0;  // of the Manager when it was checked
};

// The new pane, or the text the requester is answered with. A refusal leaves the application as
// it was: no session, no watch entry, no tab. The pane's grid is measured on `content`.
expected<dock::PaneId, std::string> open_interactive_manager_session(
    runtime::PanesState& panes, runtime::WorkspaceState& workspace, agent_state::AgentsState& agents,
    const runtime::LookState& look, const panes::WindowContentView& content,
    const SessionHostRequest& request, const CheckedRun& checked,
    const agent_launch::HostEnvironment& host = agent_launch::HostEnvironment::current());

}  // namespace velbrin::orchestrator
