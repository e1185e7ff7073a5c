#pragma once

// A link clicked in a terminal pane. Web pages go to the desktop only as http or https
// addresses (a loopback one from a pane on an SSH host names that host, ssh_pane_url.h); local folders and
// files go as file addresses; files on the pane's SSH host are fetched first (remote_file_open.h). A file
// that is large or not a known document kind first waits for "Open anyway" in the window that shows the pane;
// programs are never handed over, asked or not. A missing file whose click carries a file name is searched
// for in the pane's folder. Everything else, and every refusal, leaves a status notice.

#include "desktop/desktop_opener.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/terminal_event.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

runtime::Task open_clicked_link(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                const runtime::terminal_event::OpenLink& click,
                                desktop::DesktopOpener* desktop);

}  // namespace velbrin::panes
