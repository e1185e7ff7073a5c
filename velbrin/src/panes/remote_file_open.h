#pragma once

// Clicked files on a pane's SSH host: fetched through the remote helper into the local staging
// folder, then opened by the desktop (only when the same rule that judges local files lets
// them), or handed to the share sheet. A large file or one of no known document kind is asked
// about first, in the window that shows the pane.

#include <optional>

#include "desktop/desktop_opener.h"
#include "panes/remote_file_fetch.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// Where a clicked file that is not on the host is looked for instead: files of its name below
// the pane's remote folder. Only clicks that carry a file name have one.
struct RemoteSearch {
  std::string clicked;
  pathlink::RemoteContext where;
  element::Point position;
  friend bool operator==(const RemoteSearch&, const RemoteSearch&) = default;
};
using ClickedName = std::optional<std::pair<std::string, std::string>>;  // (name, clicked text)
std::optional<RemoteSearch> remote_search_for(const runtime::PanesState& panes, dock::PaneId pane,
                                              const ClickedName& name, std::int32_t x, std::int32_t y);

// The message a fetch for opening ends in: OpenResult, AskOpenFile in `window` (none: "no window
// for confirm"), or the search for a missing file. A staged copy that may not be opened is removed.
runtime::AppMessage remote_open_message(RemoteFetchOutcome outcome, const pathlink::RemotePath& remote,
                                        std::optional<runtime::WindowId> window,
                                        desktop::DesktopOpener* desktop,
                                        const std::optional<RemoteSearch>& search = std::nullopt);

// "opening {name}…" and the fetch; `confirmed` after "Open anyway".
runtime::Task open_remote_file(runtime::StatusNoticeState& notice, const runtime::WorkspaceState& workspace,
                               dock::PaneId pane, pathlink::RemotePath remote,
                               desktop::DesktopOpener* desktop,
                               std::optional<RemoteSearch> search = std::nullopt);
runtime::Task open_confirmed_remote_file(runtime::StatusNoticeState& notice,
                                         const runtime::PendingOpenFile& pending,
                                         desktop::DesktopOpener* desktop);

// The question waiting for "Open anyway" names the host like this.
runtime::PendingOpenFile remote_open_question(const pathlink::RemotePath& remote,
                                              const remote_fetch::NeedsConfirmation& asked,
                                              runtime::WindowId window);

// The message a fetch for sharing ends in: ShareSheetPrepared with the copy for `window`, or the
// search for a missing file.
runtime::AppMessage remote_share_message(RemoteFetchOutcome outcome, runtime::WindowId window,
                                         const std::optional<RemoteSearch>& search = std::nullopt);

// "downloading {name}…" and the fetch for the share sheet over `window`.
runtime::Task share_remote_file(runtime::StatusNoticeState& notice, runtime::WindowId window,
                                pathlink::RemotePath remote,
                                std::optional<RemoteSearch> search = std::nullopt);

}  // namespace velbrin::panes
