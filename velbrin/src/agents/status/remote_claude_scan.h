#pragma once

// Recent Claude Code launches on SSH hosts whose transcript has gone from the host are dropped
// from the recent launches: when the recent sessions open, each such place is listed once, and
// the answer prunes the list.

#include <map>
#include <string>
#include <vector>

#include "agents/launcher/messages.h"
#include "agents/launcher/panel.h"
#include "remote_hosts/remote_claude_files.h"
#include "runtime/app_message.h"
#include "runtime/task.h"

namespace velbrin::agents {

// What one scan asks: the distinct SSH places (destination, port, folder) of the recent Claude
// Code launches of catalog projects, first occurrence first, and the folder of each such launch
// by session id. A launch belongs to its project as everywhere in the launcher
// (`launch_catalog_entry`). Reads the recent launches once.
struct RemoteClaudeScan {
  std::vector<remote_hosts::RemotePlace> places;
  std::map<std::string, std::string> folders;
};
RemoteClaudeScan remote_claude_scan(const agent_state::AgentsState& agents,
                                    const catalog_state::ProjectCatalogState& project_catalog);

// One listing at a time; none in an isolated session or when no such place exists.
runtime::Task start_remote_claude_scan(agent_state::AgentsState& agents,
                                       const catalog_state::ProjectCatalogState& project_catalog,
                                       bool isolated);

// Ends the scan: drops the Claude Code launches it checked whose listed folder lacks their
// transcript; a folder the listing does not name keeps its launches. The store is read only when
// a transcript is missing, and written, and a shown launcher refreshed, only when something goes.
void prune_recent_claude_launches(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                  catalog_state::ProjectCatalogState& catalog,
                                  const RemoteTranscriptListing& listing, const RecentPanelContext& context);

}  // namespace velbrin::agents
