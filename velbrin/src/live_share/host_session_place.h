#pragma once

// Where a shared session runs, as its room needs to know: joiners' attachments are stored where
// a file dropped on the pane would be (its folder, its WSL distribution, or its SSH host), and
// the paths they click resolve as the pane's own links do, in the folder its program is in then.

#include "pane_table/pane_table.h"
#include "share_engine/host_transfer_jobs.h"

namespace velbrin::live_share {

share_engine::HostSessionPlace host_session_place(const pane_table::PaneSession& session);

}  // namespace velbrin::live_share
