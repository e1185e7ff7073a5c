/*
 * Finds recent Claude launches whose transcript is gone from their SSH host and removes them from
 * the store. The scan pairs each session id with its folder and collects the distinct places;
 * starting it parks the pairs in app.remote_claude_scan and lists the places in a task. Pruning
 * takes the pairs back and compares them with the listing.
 */
#include "handlers/remote_claude_scan.h"

#include <algorithm>
#include <set>

#include "actions/agent_session_launch.h"
#include "app_paths/app_paths.h"
#include "stores/recent_sessions.h"

namespace velbrin::handlers {
namespace {

constexpr std::string_view kClaudeAgent = "claude";

// Goes through the launch target, so the place has the same destination, port and folder a launch
// would use. Targets other than SSH give none.
std::optional<remote_hosts::RemotePlace> ssh_place_of(const projects::CatalogProjectEntry& entry) {
  const pane_table::LaunchTarget target =
      actions::launch_target_for_project(pane_table::PaneProject{entry.name, entry.path, entry.target});
  const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&target);
  if (ssh == nullptr) return std::nullopt;
  return remote_hosts::RemotePlace{ssh->destination, ssh->port, ssh->folder};
}

}  // namespace

RemoteClaudeScan remote_claude_scan(const app::App& app) {
  const std::vector<projects::CatalogProjectEntry> entries = catalog_entries(app);
  RemoteClaudeScan scan;
  for (const stores::RecentLaunch& launch : stores::load_recent_launches(app.recent_launch_store)) {
    if (launch.agent != kClaudeAgent) continue;
    const projects::CatalogProjectEntry* entry =
        launch_catalog_entry(entries, launch.project_id, launch.project_name);
    std::optional<remote_hosts::RemotePlace> place = entry ? ssh_place_of(*entry) : std::nullopt;
    if (!place) continue;
    // A session id seen twice keeps the folder of its first launch. The folder is copied before
    // the next line may move the place away.
    scan.folders.try_emplace(launch.session_id, place->folder);
    if (std::ranges::find(scan.places, *place) == scan.places.end()) scan.places.push_back(std::move(*place));
  }
  return scan;
}

app::Task start_remote_claude_scan(app::App& app, bool isolated) {
  ensure_app_paths();
  // A held value means a listing is still awaited. It is set only once there are places to ask, so
  // an empty scan does not block a later one.
  if (isolated || app.remote_claude_scan) return {};
  RemoteClaudeScan scan = remote_claude_scan(app);
  if (scan.places.empty()) return {};
  app.remote_claude_scan = std::move(scan.folders);
  // The task owns its list of places and does not touch app.
  return app::perform_task([places = std::move(scan.places)] {
    return app::AppMessage(app::RemoteClaudeTranscriptsListed{
        remote_hosts::remote_claude_session_files(places, remote_hosts::process_script_runner())});
  });
}

void prune_recent_claude_launches(app::App& app, const app::RemoteTranscriptListing& listing,
                                  const RecentPanelContext& context) {
  std::map<std::string, std::string> checked;
  if (app.remote_claude_scan) checked = std::move(*app.remote_claude_scan);
  // Cleared before any early return, so the next scan can start even when nothing is dropped.
  app.remote_claude_scan.reset();
  std::set<std::string, std::less<>> gone;
  for (const auto& [session_id, folder] : checked) {
    const auto listed = listing.find(folder);
    // A folder missing from the listing proves nothing, so its sessions stay. For a listed one,
    // session "ab12" is gone when "ab12.jsonl" is not among its files.
    if (listed != listing.end() && !listed->second.contains(session_id + ".jsonl")) gone.insert(session_id);
  }
  if (gone.empty()) return;
  // Read again for the write: launches recorded while the hosts were asked stay.
  std::vector<stores::RecentLaunch> launches = stores::load_recent_launches(app.recent_launch_store);
  const std::size_t loaded = launches.size();
  std::erase_if(launches, [&](const stores::RecentLaunch& launch) {
    // The agent is compared too, so another agent's launch with the same session id survives.
    return launch.agent == kClaudeAgent && gone.contains(launch.session_id);
  });
  if (launches.size() == loaded) return;
  stores::save_recent_launches(app.recent_launch_store, launches);
  if (app.launcher.visible) refresh_recent_panel(app, *app.launcher.visible, context);
}

}  // namespace velbrin::handlers
