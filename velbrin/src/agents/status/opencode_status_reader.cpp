#include "agents/status/opencode_status_reader.h"

#include "app_paths/app_paths.h"

namespace velbrin::agents {

agent_state::OpenCodeSessionStatus app_opencode_status(project_view::OpenCodeSessionStatus status) {
  agent_state::OpenCodeSessionStatus converted;
  converted.used_tokens = status.used_tokens;
  converted.limit_tokens = status.limit_tokens;
  converted.session_id = std::move(status.session_id);
  converted.model = std::move(status.model);
  converted.effort = std::move(status.effort);
  if (status.activity) {
    converted.activity =
        agent_state::SessionActivity{std::move(status.activity->summary), std::move(status.activity->task),
                                     std::move(status.activity->action), false};
  }
  converted.updated_at_ms = status.updated_at_ms;
  return converted;
}

std::optional<agent_state::OpenCodeSessionStatus> load_opencode_target(
    const project_view::OpenCodePaths& paths, const OpenCodeTarget& target) {
  std::optional<project_view::OpenCodeSessionStatus> status = project_view::load_opencode_session_status(
      paths, target.directory, target.session_id.value_or(""), target.title, target.launched_at_ms);
  if (!status) return std::nullopt;
  return app_opencode_status(std::move(*status));
}

OpenCodeStatuses<agent_state::OpenCodeSessionStatus> read_opencode_statuses(
    std::vector<OpenCodeTarget> targets) {
  auto resolve = [] {
    const std::optional<std::string> home = user_folder_environment().home;
    return project_view::opencode_paths(project_view::OpenCodeEnvironment::current(
        home ? std::optional<std::filesystem::path>(*home) : std::nullopt));
  };
  return opencode_status_job<agent_state::OpenCodeSessionStatus>(targets, resolve, load_opencode_target);
}

}  // namespace velbrin::agents
