#pragma once

// Sharing a clicked file (Ctrl+Shift+click) through the system's share sheet over the window that
// shows the pane. A local file that is not where the terminal says is searched for first; a file
// on the pane's SSH host is fetched first.

#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "panes/file_open_messages.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Notices "can't share: no window for session", "can't share files from a relayed session",
// "can only share files", "not found: {path}"; else the share sheet's task or the search's.
app::Task share_files_to_session(const app::PanesState& panes, app::StatusNoticeState& notice,
                                 const app::WorkspaceState& workspace, dock::PaneId pane,
                                 const app::terminal_event::ShareFiles& click);

// The share sheet's task for a fetched copy, or "share failed: {error}".
app::Task share_prepared_file(app::StatusNoticeState& notice, const app::ShareSheetPrepared& prepared);

// "shared {name}" or "share failed: {error}".
void show_share_sheet_result(app::StatusNoticeState& notice, const app::ShareSheetResult& result);

}  // namespace velbrin::handlers
