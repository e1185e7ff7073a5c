#include "agents/status/opencode_status_reader.h"

#include "app_paths/app_paths.h"

namespace velbrin::agents {

std::optional<project_view::OpenCodeSessionStatus> load_opencode_target(
    const project_view::OpenCodePaths& paths, const OpenCodeTarget& target) {
  return project_view::load_opencode_session_status(paths, target.directory, target.session_id.value_or(""),
                                                    target.title, target.launched_at_ms);
}

OpenCodeStatuses<project_view::OpenCodeSessionStatus> read_opencode_statuses(
    std::vector<OpenCodeTarget> targets) {
  auto resolve = [] {
    const std::optional<std::string> home = user_folder_environment().home;
    return project_view::opencode_paths(project_view::OpenCodeEnvironment::current(
        home ? std::optional<std::filesystem::path>(*home) : std::nullopt));
  };
  return opencode_status_job<project_view::OpenCodeSessionStatus>(targets, resolve, load_opencode_target);
}

}  // namespace velbrin::agents
