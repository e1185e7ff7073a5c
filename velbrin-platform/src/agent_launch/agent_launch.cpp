/*
 * Decides between resuming a session and starting afresh: chosen_session_id settles which id
 * applies, if any, and its answer picks the command builder.
 */
#include "agent_launch/agent_launch.h"

namespace velbrin::agent_launch {
namespace {

std::optional<std::string> chosen_session_id(const AgentLaunchDescription& description,
                                             const std::optional<std::string>& session_id) {
  if (description.session_id) return description.session_id;
  if (session_id && !session_id->empty()) return session_id;
  return std::nullopt;
}

}  // namespace

LaunchResult build_agent_launch(const AgentLaunchDescription& description,
                                const std::optional<std::string>& session_id,
                                const AgentCommandOptions& options, const HostEnvironment& host) {
  if (const std::optional<std::string> id = chosen_session_id(description, session_id)) {
    // The description's extra arguments are not used on this path; a resumed agent gets only the
    // arguments that agent_resume_args composes.
    return agent_resume_args(*id, description.agent, description.location, options, host);
  }
  // Missing extra arguments count as an empty list, so the agent then starts with no more than the
  // switches the options call for.
  return build_agent_command(description.agent, description.location,
                             description.extra_args.value_or(std::vector<std::string>{}), options,
                             std::nullopt, host);
}

}  // namespace velbrin::agent_launch
