#pragma once

// What the agent launcher started a pane with, read back from the pane's session.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pane_table/pane_project.h"
#include "pane_table/pane_table.h"
#include "session/agent_kind.h"

namespace velbrin::agent_state {

// A project as a launch takes it; the pane keeps it.
using LaunchProject = pane_table::PaneProject;

struct LaunchOptions {
  std::vector<std::string> extra_args;
  std::vector<std::pair<std::string, std::string>> env;  // joins the child's environment
  friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;
};

struct AgentLaunchSpec {
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  std::optional<std::string> session_id;  // the id the pane was resumed with
  std::optional<LaunchProject> project;
  LaunchOptions options;
  friend bool operator==(const AgentLaunchSpec&, const AgentLaunchSpec&) = default;
};

// None for a pane the agent launcher did not start: a shell, a profile's pane, a Manager run's
// session, a joined Live Share session.
std::optional<AgentLaunchSpec> launch_spec_of_session(const pane_table::PaneSession& session);

}  // namespace velbrin::agent_state
