#include "agent_state/agent_launch_spec.h"

namespace velbrin::agent_state {

std::optional<AgentLaunchSpec> launch_spec_of_session(const pane_table::PaneSession& session) {
  // Only the agent launcher records where a pane's agent runs; a profile's pane starts from its
  // profile.
  if (!session.agent || !session.launch_target || !session.profile_id.empty()) return std::nullopt;
  return AgentLaunchSpec{.agent = *session.agent,
                         .session_id = session.launch_session_id,
                         .project = session.project,
                         .options = {session.launch_args, session.launch_env}};
}

}  // namespace velbrin::agent_state
