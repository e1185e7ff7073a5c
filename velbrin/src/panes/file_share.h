#pragma once

// Sharing a clicked file (Ctrl+Shift+click) through the system's share sheet over the window that
// shows the pane. A local file that is not where the terminal says is searched for first; a file
// on the pane's SSH host is fetched first.

#include "panes/file_open_messages.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// Notices "can't share: no window for session", "can't share files from a relayed session",
// "can only share files", "not found: {path}"; else the share sheet's task or the search's.
runtime::Task share_files_to_session(const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                     const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                     const runtime::terminal_event::ShareFiles& click);

// The share sheet's task for a fetched copy, or "share failed: {error}".
runtime::Task share_prepared_file(runtime::StatusNoticeState& notice, const ShareSheetPrepared& prepared);

// "shared {name}" or "share failed: {error}".
void show_share_sheet_result(runtime::StatusNoticeState& notice, const ShareSheetResult& result);

}  // namespace velbrin::panes
