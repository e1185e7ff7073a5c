/*
 * Runs remote fetches as background jobs and turns each outcome into the message that ends the
 * click. For opening, a staged copy is judged by its local kind and handed to the desktop, and a
 * question is packed into a PendingOpenFile from which the confirmed fetch later rebuilds the
 * remote path. For sharing, the copy goes to the share sheet without a question. Both ways share
 * the rule that a failed stat may become a search by file name.
 */
#include "panes/remote_file_open.h"

#include <system_error>

#include "desktop/file_url.h"
#include "desktop/open_safety.h"
#include "pane_table/link_context.h"
#include "panes/file_open_messages.h"
#include "runtime/dock_actions.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {
namespace {

using namespace remote_fetch;

// Deletes the folder around the file, not just the file. That is right only for a staged copy,
// which has its folder to itself; with any other path the neighbouring files would go too.
void remove_copy(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove_all(file.parent_path(), ignored);
}

// The host as the question keeps it: the destination whole, as an alias is kept.
projects::target::Ssh question_host(const pathlink::RemotePath& remote) {
  // The user field stays empty even for "dev@box", which goes whole into the host.
  // asked_remote_path relies on this to get the same destination back.
  return projects::target::Ssh{remote.destination, "", remote.port};
}

std::optional<pathlink::RemotePath> asked_remote_path(const runtime::PendingOpenFile& pending) {
  const auto* host = std::get_if<projects::target::Ssh>(&pending.target);
  if (host == nullptr) return std::nullopt;
  // An empty user means the host already holds the full destination, so "dev@box" returns as it
  // is. A target with user "dev" and host "box" gives the same text.
  const std::string destination = host->user.empty() ? host->host : host->user + "@" + host->host;
  return pathlink::RemotePath{destination, pending.path, host->port, false};
}

runtime::AppMessage open_staged(const Staged& staged, desktop::DesktopOpener* desktop) {
  // The kind is taken from the copy on this machine, so it can be known only after the download.
  switch (desktop::local_open_kind(staged.file)) {
    case desktop::LocalOpenKind::program:
      remove_copy(staged.file);
      return OpenResult{fail("won't run programs: " + staged.name)};
    case desktop::LocalOpenKind::missing:
    case desktop::LocalOpenKind::folder:
    case desktop::LocalOpenKind::special:
      remove_copy(staged.file);
      return OpenResult{fail(std::string("can't open for this target"))};
    case desktop::LocalOpenKind::document:
    case desktop::LocalOpenKind::other_file:
      break;
  }
  // Having no opener and an opener that reports failure end alike, with a message that gives the
  // path of the local copy.
  if (desktop == nullptr || !desktop->open_url(desktop::file_url(staged.file)))
    return OpenResult{fail("open: " + staged.file.string())};
  return OpenResult{staged.name};
}

runtime::Task fetch_and_open(pathlink::RemotePath remote, bool confirmed,
                             std::optional<runtime::WindowId> window, desktop::DesktopOpener* desktop,
                             std::optional<RemoteSearch> search) {
  // The job owns its copies of the path and the search, but holds the opener as a plain pointer,
  // which must stay valid until the job ends.
  return runtime::job_task(
      [remote = std::move(remote), confirmed, window, desktop,
       search = std::move(search)]() -> runtime::AppMessage {
        return remote_open_message(fetch_remote_file(remote, confirmed, remote_open_folder()), remote, window,
                                   desktop, search);
      },
      [](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        // A job that could not finish still ends in an OpenResult, so the click always gets an
        // answer.
        return OpenResult{fail(runtime::join_failure_text(failure))};
      });
}

// A file the host has not got is looked for by name when the click allows it, else "not found".
std::optional<runtime::AppMessage> search_instead(const Failed& failed,
                                                  const std::optional<RemoteSearch>& search, bool share) {
  // Only a failed stat leads to a search. A failed connection or download says nothing about the
  // file being elsewhere, so its own text is shown instead.
  if (!failed.stat_failed || !search) return std::nullopt;
  return FileLinkActivated{search->clicked, search->where, search->position, share};
}

std::string failure_text(const Failed& failed) {
  // The stat's detailed text is dropped here; connection, size and download failures keep theirs.
  return failed.stat_failed ? std::string("not found") : failed.message;
}

}  // namespace

runtime::PendingOpenFile remote_open_question(const pathlink::RemotePath& remote,
                                              const NeedsConfirmation& asked, runtime::WindowId window) {
  // Nothing has been downloaded when the question is asked, so it carries the host, port and path
  // needed to start the fetch again.
  return runtime::PendingOpenFile{.title = asked.name,
                                  .message = asked.message,
                                  .flags = runtime::kOpenFileRemote,
                                  .target = question_host(remote),
                                  .path = remote.path,
                                  .window = window};
}

std::optional<RemoteSearch> remote_search_for(const runtime::PanesState& panes, dock::PaneId pane,
                                              const ClickedName& name, std::int32_t x, std::int32_t y) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  // Without a file name there is nothing to search for, and a pane that is gone has no folder to
  // search in.
  if (!name || name->first.empty() || session == nullptr) return std::nullopt;
  const pathlink::LinkContext context = pane_table::pane_link_context(*session);
  // A pane whose link context is not remote gives no search, so a missing file then ends as "not
  // found".
  const auto* where = std::get_if<pathlink::RemoteContext>(&context);
  if (where == nullptr) return std::nullopt;
  return RemoteSearch{name->second, *where, {static_cast<float>(x), static_cast<float>(y)}};
}

runtime::AppMessage remote_open_message(RemoteFetchOutcome outcome, const pathlink::RemotePath& remote,
                                        std::optional<runtime::WindowId> window,
                                        desktop::DesktopOpener* desktop,
                                        const std::optional<RemoteSearch>& search) {
  if (const auto* staged = std::get_if<Staged>(&outcome)) return open_staged(*staged, desktop);
  if (const auto* asked = std::get_if<NeedsConfirmation>(&outcome)) {
    if (!window) return OpenResult{fail(std::string("no window for confirm"))};
    return AskOpenFile{remote_open_question(remote, *asked, *window)};
  }
  // The two returns above leave Failed as the only alternative. A new alternative in
  // RemoteFetchOutcome needs its own branch before this line, or std::get would throw.
  const auto& failed = std::get<Failed>(outcome);
  if (auto search_message = search_instead(failed, search, false)) return std::move(*search_message);
  return OpenResult{fail(failure_text(failed))};
}

runtime::Task open_remote_file(runtime::StatusNoticeState& notice, const runtime::WorkspaceState& workspace,
                               dock::PaneId pane, pathlink::RemotePath remote,
                               desktop::DesktopOpener* desktop, std::optional<RemoteSearch> search) {
  show_status_notice(notice, "opening " + remote_file_name(remote.path) + "…");
  // The window is looked up now, before the job starts. A pane shown nowhere does not stop the
  // fetch; only an outcome that needs a question fails for lack of a window.
  std::optional<runtime::WindowId> window;
  if (const std::optional<runtime::PaneLocation> shown = runtime::locate_pane(workspace, pane))
    window = shown->window;
  return fetch_and_open(std::move(remote), false, window, desktop, std::move(search));
}

runtime::Task open_confirmed_remote_file(runtime::StatusNoticeState& notice,
                                         const runtime::PendingOpenFile& pending,
                                         desktop::DesktopOpener* desktop) {
  // The path is rebuilt from the question alone, and a target that is not SSH yields none.
  std::optional<pathlink::RemotePath> remote = asked_remote_path(pending);
  if (!remote) {
    show_status_notice(notice, "can't open for this target");
    return {};
  }
  show_status_notice(notice, "opening " + remote_file_name(remote->path) + "…");
  // Passing true keeps the same question from coming up twice, while the size limit now applies.
  // No search is passed, so a file that vanished while the question was open ends as "not found".
  return fetch_and_open(std::move(*remote), true, pending.window, desktop, std::nullopt);
}

runtime::AppMessage remote_share_message(RemoteFetchOutcome outcome, runtime::WindowId window,
                                         const std::optional<RemoteSearch>& search) {
  if (const auto* staged = std::get_if<Staged>(&outcome))
    return ShareSheetPrepared{ShareRequest{staged->file, window}};
  // share_remote_file fetches as confirmed, and fetch_with asks only when unconfirmed, so this
  // answer is not expected from it. It still gets a reply, so the share request does not end in
  // silence.
  if (std::holds_alternative<NeedsConfirmation>(outcome))
    return ShareSheetPrepared{fail(std::string("unexpected confirm"))};
  const auto& failed = std::get<Failed>(outcome);
  // The true marks the search as one for sharing, where the opening path passes false.
  if (auto search_message = search_instead(failed, search, true)) return std::move(*search_message);
  return ShareSheetPrepared{fail(failure_text(failed))};
}

runtime::Task share_remote_file(runtime::StatusNoticeState& notice, runtime::WindowId window,
                                pathlink::RemotePath remote, std::optional<RemoteSearch> search) {
  show_status_notice(notice, "downloading " + remote_file_name(remote.path) + "…");
  // A shared file is not opened here, so it is staged without asking.
  return runtime::job_task(
      [remote = std::move(remote), window, search = std::move(search)]() -> runtime::AppMessage {
        // Confirmed skips the question but not the 1 GiB limit, so a larger file still fails.
        return remote_share_message(fetch_remote_file(remote, true, remote_open_folder()), window, search);
      },
      [](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        return ShareSheetPrepared{fail(runtime::join_failure_text(failure))};
      });
}

}  // namespace velbrin::panes
