#pragma once

// Clicked files on a pane's SSH host: fetched through the remote helper into the local staging
// folder, then opened by the desktop (only when the same rule that judges local files lets
// them), or handed to the share sheet. A large file or one of no known document kind is asked
// about first, in the window that shows the pane.

#include <optional>

#include "app/app_state.h"
#include "app/task.h"
#include "desktop/desktop_opener.h"
#include "handlers/remote_file_fetch.h"

namespace velbrin::handlers {

// The message a fetch for opening ends in: OpenResult, or AskOpenFile in `window` (none:
// "no window for confirm"). A staged copy that may not be opened is removed.
app::AppMessage remote_open_message(RemoteFetchOutcome outcome, const pathlink::RemotePath& remote,
                                    std::optional<app::WindowId> window, desktop::DesktopOpener* desktop);

// "opening {name}…" and the fetch; `confirmed` after "Open anyway".
app::Task open_remote_file(app::App& app, dock::PaneId pane, pathlink::RemotePath remote,
                           desktop::DesktopOpener* desktop);
app::Task open_confirmed_remote_file(app::App& app, const app::PendingOpenFile& pending,
                                     desktop::DesktopOpener* desktop);

// The question waiting for "Open anyway" names the host like this.
app::PendingOpenFile remote_open_question(const pathlink::RemotePath& remote,
                                          const remote_fetch::NeedsConfirmation& asked, app::WindowId window);

// The message a fetch for sharing ends in: ShareSheetPrepared with the copy for `window`.
app::AppMessage remote_share_message(RemoteFetchOutcome outcome, app::WindowId window);

// "downloading {name}…" and the fetch for the share sheet over `window`.
app::Task share_remote_file(app::App& app, app::WindowId window, pathlink::RemotePath remote);

}  // namespace velbrin::handlers
