#pragma once

// Which live pane a scheduled input is bound to, whether that pane can take input and is shown,
// and the project and agent conversation the pane belongs to. A record names its pane by slot,
// session token and agent program; the token carries this run's process id, so records of an
// earlier run name no pane.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"
#include "scheduled_input/state.h"
#include "stores/scheduled_input.h"

namespace velbrin::scheduled_input {

struct TargetMatch {
  bool found = false;
  dock::PaneId pane;  // the record's slot, found or not
};

// "Claude Code", "Codex", "OpenCode" for those tools; any other tool as stored.
std::string agent_display_name(std::string_view tool);
// The folder's last part with its place: "app · Local", "app · WSL Ubuntu", "api · host".
std::string session_project_label(const pane_table::PaneSession& session);

// An agent pane (not a shell) with a running child, not ended and not joined through Live Share.
bool pane_can_receive_input(const runtime::PanesState& panes, dock::PaneId pane);
bool pane_in_tab_group(const runtime::WorkspaceState& workspace, dock::PaneId pane);

// The live panes that records name, each read once: a pane's session identity is read under its
// screen lock and the tab-group check walks every window, so a pass over many records looks its
// panes up here instead of once per record.
class TargetIndex {
 public:
  TargetIndex(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
              std::span<const stores::ScheduledInput> records);
  // The record's reference still designates the same session.
  TargetMatch session(const stores::ScheduledInput& record) const;
  // That, and the pane can take input and is in some window's tab group.
  TargetMatch ready(const stores::ScheduledInput& record) const;

 private:
  struct LivePane {
    std::optional<std::int64_t> created_ms;
    bool bindable = false;  // has a writer and is not joined through Live Share
    std::string_view tool;
    std::string token;
    bool deliverable = false;  // takes input and is in a tab group
  };
  std::unordered_map<dock::PaneId, LivePane> panes_;
};

// The same for one record.
TargetMatch scheduled_target_session(const runtime::PanesState& panes,
                                     const runtime::WorkspaceState& workspace,
                                     const stores::ScheduledInput& record);
TargetMatch scheduled_target_ready(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                   const stores::ScheduledInput& record);

std::optional<stores::ScheduledProject> scheduled_project_for_session(
    const runtime::PanesState& panes, const catalog_state::ProjectCatalogState& catalog, dock::PaneId pane);
// The agent's own session identifier for the pane, when it is a well-formed one.
std::optional<std::string> session_project_id(const runtime::PanesState& panes,
                                              const agent_state::AgentsState& agents, dock::PaneId pane);
// 1 to 256 characters: an ASCII letter or digit, then letters, digits, "_" and "-".
bool valid_agent_session_id(std::string_view id);

// Fills in `project` and `session_id` from live panes; true when anything changed.
bool refresh_scheduled_bindings(ScheduledInputState& schedule, const runtime::PanesState& panes,
                                const catalog_state::ProjectCatalogState& catalog,
                                const agent_state::AgentsState& agents, const TargetIndex& targets);
// The same, saving the list when anything changed (a failed save is only logged).
void persist_scheduled_inputs(ScheduledInputState& schedule, const runtime::PanesState& panes,
                              const runtime::WorkspaceState& workspace,
                              const catalog_state::ProjectCatalogState& catalog,
                              const agent_state::AgentsState& agents);

// Panes whose agent activity pending records wait on, ascending, each once.
std::vector<dock::PaneId> readiness_watch_sessions(const ScheduledInputState& schedule,
                                                   const runtime::PanesState& panes,
                                                   const runtime::WorkspaceState& workspace);

}  // namespace velbrin::scheduled_input
