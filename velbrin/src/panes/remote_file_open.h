#pragma once

// Clicked files on a pane's SSH host: fetched through the remote helper into the local staging
// folder, then opened by the desktop (only when the same rule that judges local files lets
// them), or handed to the share sheet. A large file or one of no known document kind is asked
// about first, in the window that shows the pane.

#include <optional>

#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "desktop/desktop_opener.h"
#include "panes/remote_file_fetch.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Where a clicked file that is not on the host is looked for instead: files of its name below
// the pane's remote folder. Only clicks that carry a file name have one.
struct RemoteSearch {
  std::string clicked;
  pathlink::RemoteContext where;
  app::Point position;
  friend bool operator==(const RemoteSearch&, const RemoteSearch&) = default;
};
using ClickedName = std::optional<std::pair<std::string, std::string>>;  // (name, clicked text)
std::optional<RemoteSearch> remote_search_for(const app::PanesState& panes, dock::PaneId pane,
                                              const ClickedName& name, std::int32_t x, std::int32_t y);

// The message a fetch for opening ends in: OpenResult, AskOpenFile in `window` (none: "no window
// for confirm"), or the search for a missing file. A staged copy that may not be opened is removed.
app::AppMessage remote_open_message(RemoteFetchOutcome outcome, const pathlink::RemotePath& remote,
                                    std::optional<app::WindowId> window, desktop::DesktopOpener* desktop,
                                    const std::optional<RemoteSearch>& search = std::nullopt);

// "opening {name}…" and the fetch; `confirmed` after "Open anyway".
app::Task open_remote_file(app::StatusNoticeState& notice, const app::WorkspaceState& workspace,
                           dock::PaneId pane, pathlink::RemotePath remote, desktop::DesktopOpener* desktop,
                           std::optional<RemoteSearch> search = std::nullopt);
app::Task open_confirmed_remote_file(app::StatusNoticeState& notice, const app::PendingOpenFile& pending,
                                     desktop::DesktopOpener* desktop);

// The question waiting for "Open anyway" names the host like this.
app::PendingOpenFile remote_open_question(const pathlink::RemotePath& remote,
                                          const remote_fetch::NeedsConfirmation& asked, app::WindowId window);

// The message a fetch for sharing ends in: ShareSheetPrepared with the copy for `window`, or the
// search for a missing file.
app::AppMessage remote_share_message(RemoteFetchOutcome outcome, app::WindowId window,
                                     const std::optional<RemoteSearch>& search = std::nullopt);

// "downloading {name}…" and the fetch for the share sheet over `window`.
app::Task share_remote_file(app::StatusNoticeState& notice, app::WindowId window, pathlink::RemotePath remote,
                            std::optional<RemoteSearch> search = std::nullopt);

}  // namespace velbrin::handlers
