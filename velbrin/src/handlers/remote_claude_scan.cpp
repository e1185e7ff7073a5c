#include "handlers/remote_claude_scan.h"

#include <algorithm>

#include "actions/agent_session_launch.h"
#include "app_paths/app_paths.h"
#include "projects/project_groups.h"
#include "stores/recent_sessions.h"

namespace velbrin::handlers {
namespace {

constexpr std::string_view kClaudeAgent = "claude";

// The first catalog project of the launch's project name, as a pane would start in it.
std::optional<pane_table::PaneProject> catalog_project(
    const std::vector<projects::CatalogProjectEntry>& entries, const std::string& name) {
  const auto found = std::ranges::find(entries, name, &projects::CatalogProjectEntry::name);
  if (found == entries.end()) return std::nullopt;
  return pane_table::PaneProject{found->name, found->path, found->target};
}

std::optional<remote_hosts::RemotePlace> ssh_place_of(
    const std::vector<projects::CatalogProjectEntry>& entries, const std::string& project_name) {
  const std::optional<pane_table::PaneProject> project = catalog_project(entries, project_name);
  if (!project) return std::nullopt;
  const pane_table::LaunchTarget target = actions::launch_target_for_project(project);
  const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&target);
  if (ssh == nullptr) return std::nullopt;
  return remote_hosts::RemotePlace{ssh->destination, ssh->port, ssh->folder};
}

}  // namespace

std::vector<remote_hosts::RemotePlace> remote_claude_places(const app::App& app) {
  const std::vector<projects::CatalogProjectEntry>& entries = app.project_entries;
  std::vector<remote_hosts::RemotePlace> places;
  for (const stores::RecentLaunch& launch : stores::load_recent_launches(app.recent_launch_store)) {
    if (launch.agent != kClaudeAgent) continue;
    std::optional<remote_hosts::RemotePlace> place = ssh_place_of(entries, launch.project_name);
    if (place && std::ranges::find(places, *place) == places.end()) places.push_back(std::move(*place));
  }
  return places;
}

app::Task start_remote_claude_scan(app::App& app, bool isolated) {
  ensure_app_paths();
  if (isolated || app.remote_claude_scan_in_flight) return {};
  std::vector<remote_hosts::RemotePlace> places = remote_claude_places(app);
  if (places.empty()) return {};
  app.remote_claude_scan_in_flight = true;
  return app::perform_task([places = std::move(places)] {
    return app::AppMessage(app::RemoteClaudeTranscriptsListed{
        remote_hosts::remote_claude_session_files(places, remote_hosts::process_script_runner())});
  });
}

void prune_recent_claude_launches(app::App& app, const app::RemoteTranscriptListing& listing,
                                  const RecentPanelContext& context) {
  app.remote_claude_scan_in_flight = false;
  const std::vector<projects::CatalogProjectEntry>& entries = app.project_entries;
  std::vector<stores::RecentLaunch> launches = stores::load_recent_launches(app.recent_launch_store);
  const std::size_t loaded = launches.size();
  std::erase_if(launches, [&](const stores::RecentLaunch& launch) {
    if (launch.agent != kClaudeAgent) return false;
    const std::optional<remote_hosts::RemotePlace> place = ssh_place_of(entries, launch.project_name);
    if (!place) return false;
    const auto listed = listing.find(place->folder);
    return listed != listing.end() && !listed->second.contains(launch.session_id + ".jsonl");
  });
  if (launches.size() == loaded) return;
  stores::save_recent_launches(app.recent_launch_store, launches);
  if (app.launcher.visible) refresh_recent_panel(app, *app.launcher.visible, context);
}

}  // namespace velbrin::handlers
