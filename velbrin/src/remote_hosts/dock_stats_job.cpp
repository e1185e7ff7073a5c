/*
 * Polls the targets one after another and pairs each answer with its target's session index,
 * because failed polls leave gaps that make positions in the result meaningless.
 */
#include "remote_hosts/dock_stats_job.h"

namespace velbrin::remote_hosts {

app_streams::SessionStatuses<remote::RemoteLiveStatus> remote_dock_stats_job(
    const std::vector<app_streams::RemoteStatusTarget>& targets, const remote::HelperAccess& access) {
  app_streams::SessionStatuses<remote::RemoteLiveStatus> statuses;
  for (const auto& target : targets) {
    // A separate copy for each poll, which can then be moved from while the target stays
    // unchanged.
    std::map<std::string, std::string> params(target.parameters.begin(), target.parameters.end());
    auto status = remote::poll_remote_dock_stats(
        {target.destination, target.port, target.project_path, target.session_id, target.model},
        std::move(params), access);
    if (status) statuses.emplace_back(target.session_index, std::move(*status));
  }
  return statuses;
}

}  // namespace velbrin::remote_hosts
