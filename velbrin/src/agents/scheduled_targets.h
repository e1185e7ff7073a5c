#pragma once

// Which live agent pane a scheduled input names, whether that pane can take input and is shown,
// and the panes pending inputs wait on. A record names its pane by slot, session token and agent
// program; the token carries this run's process id, so records of an earlier run name no pane.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"
#include "stores/scheduled_input.h"

namespace velbrin::agents {

struct TargetMatch {
  bool found = false;
  dock::PaneId pane;  // the record's slot, found or not
};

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

// Panes whose agent activity pending records wait on, ascending, each once.
std::vector<dock::PaneId> readiness_watch_sessions(const schedule_state::ScheduledInputState& schedule,
                                                   const runtime::PanesState& panes,
                                                   const runtime::WorkspaceState& workspace);

}  // namespace velbrin::agents
