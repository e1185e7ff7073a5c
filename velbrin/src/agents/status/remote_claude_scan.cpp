#include "agents/status/remote_claude_scan.h"

#include <algorithm>

#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/messages.h"
#include "app_paths/app_paths.h"
#include "stores/recent_sessions.h"

namespace velbrin::agents {
namespace {

constexpr std::string_view kClaudeAgent = "claude";

// Where a Claude Code launch ran when its project lies on an SSH host.
std::optional<remote_hosts::RemotePlace> remote_claude_place(
    const std::vector<projects::CatalogProjectEntry>& entries, const stores::RecentLaunch& launch) {
  if (launch.agent != kClaudeAgent) return std::nullopt;
  const projects::CatalogProjectEntry* entry =
      launch_catalog_entry(entries, launch.project_id, launch.project_name);
  if (entry == nullptr) return std::nullopt;
  const pane_table::LaunchTarget target =
      launch_target_for_project(pane_table::PaneProject{entry->name, entry->path, entry->target});
  const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&target);
  if (ssh == nullptr) return std::nullopt;
  return remote_hosts::RemotePlace{ssh->destination, ssh->port, ssh->folder};
}

}  // namespace

RemoteClaudeScan remote_claude_scan(const agent_state::AgentsState& agents,
                                    const catalog_state::ProjectCatalogState& project_catalog) {
  const std::vector<projects::CatalogProjectEntry>& entries = project_catalog.project_entries;
  RemoteClaudeScan scan;
  for (const stores::RecentLaunch& launch : stores::load_recent_launches(agents.recent_launch_store)) {
    std::optional<remote_hosts::RemotePlace> place = remote_claude_place(entries, launch);
    if (!place) continue;
    scan.folders.try_emplace(launch.session_id, place->folder);
    if (std::ranges::find(scan.places, *place) == scan.places.end()) scan.places.push_back(std::move(*place));
  }
  return scan;
}

runtime::Task start_remote_claude_scan(agent_state::AgentsState& agents,
                                       const catalog_state::ProjectCatalogState& project_catalog,
                                       bool isolated) {
  ensure_app_paths();
  if (isolated || agents.remote_claude_scan) return {};
  RemoteClaudeScan scan = remote_claude_scan(agents, project_catalog);
  if (scan.places.empty()) return {};
  agents.remote_claude_scan = std::move(scan.folders);
  return runtime::job_task(
      [places = std::move(scan.places)] {
        return runtime::AppMessage(RemoteClaudeTranscriptsListed{
            remote_hosts::remote_claude_session_files(places, remote_hosts::process_script_runner())});
      },
      runtime::AppMessage(RemoteClaudeTranscriptsListed{}));
}

void prune_recent_claude_launches(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                  catalog_state::ProjectCatalogState& catalog,
                                  const RemoteTranscriptListing& listing, const RecentPanelContext& context) {
  std::map<std::string, std::string> gone;  // session id to the folder that lacks its transcript
  if (agents.remote_claude_scan) gone = std::move(*agents.remote_claude_scan);
  agents.remote_claude_scan.reset();
  std::erase_if(gone, [&](const auto& checked) {
    const auto listed = listing.find(checked.second);
    return listed == listing.end() || listed->second.contains(checked.first + ".jsonl");
  });
  if (gone.empty()) return;
  // Read again for the write, so that launches recorded while the hosts were asked stay. Only a
  // launch that ran in the folder found lacking goes, not one of another project with its id.
  std::vector<stores::RecentLaunch> launches = stores::load_recent_launches(agents.recent_launch_store);
  const std::vector<projects::CatalogProjectEntry>& entries = catalog.project_entries;
  const std::size_t loaded = launches.size();
  std::erase_if(launches, [&](const stores::RecentLaunch& launch) {
    const auto lacking = gone.find(launch.session_id);
    if (lacking == gone.end()) return false;
    const std::optional<remote_hosts::RemotePlace> place = remote_claude_place(entries, launch);
    return place && place->folder == lacking->second;
  });
  if (launches.size() == loaded) return;
  stores::save_recent_launches(agents.recent_launch_store, launches);
  if (agents.launcher.visible)
    refresh_recent_panel(panes, agents, catalog, *agents.launcher.visible, context);
}

}  // namespace velbrin::agents
