#pragma once

// Recent Claude Code launches on SSH hosts whose transcript has gone from the host are dropped
// from the recent launches: when the recent sessions open, each such place is listed once, and
// the answer prunes the list.

#include <vector>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"
#include "handlers/launcher_panel.h"
#include "remote_hosts/remote_claude_files.h"

namespace velbrin::handlers {

// The distinct SSH places (destination, port, folder) of the recent Claude Code launches of
// catalog projects, first occurrence first.
std::vector<remote_hosts::RemotePlace> remote_claude_places(const app::App& app);

// One listing at a time; none in an isolated session or when no such place exists.
app::Task start_remote_claude_scan(app::App& app, bool isolated);

// Drops the Claude Code launches of SSH projects whose listed folder lacks their transcript; a
// project the listing does not name keeps its launches. The store is written, and a shown
// launcher refreshed, only when something was dropped.
void prune_recent_claude_launches(app::App& app, const app::RemoteTranscriptListing& listing,
                                  const RecentPanelContext& context);

}  // namespace velbrin::handlers
