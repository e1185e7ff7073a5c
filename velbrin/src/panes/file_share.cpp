/*
 * Turns a share click into a task, a status notice or both parts of a search. The kind of link
 * clicked picks the route: a local path goes to the share sheet or to a search, a remote path to a
 * fetch, and other links end in a notice. The local route and share_prepared_file both end in
 * share_sheet_task, whose reply comes back as a message for show_share_sheet_result to word. Where
 * a route can only give a notice, it returns an empty task.
 */
#include "panes/file_share.h"

#include <filesystem>
#include <system_error>

#include "panes/desktop_hand_over.h"
#include "panes/file_open_messages.h"
#include "panes/file_search.h"
#include "panes/remote_file_open.h"
#include "runtime/dock_actions.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {
namespace {

// Shown over the window; its answer comes back as ShareSheetResult with the file's name.
runtime::Task share_sheet_task(runtime::WindowId window, const std::filesystem::path& file) {
  // The name is worked out now and captured by value, because the reply arrives after this call
  // has returned and the reference to the path may no longer be valid.
  return runtime::window_action_task(
      runtime::WindowAction{window, runtime::ShowShareSheet{file}},
      [name = file_display_name(file)](runtime::WindowReply reply) -> runtime::AppMessage {
        const auto* done = std::get_if<runtime::Outcome<void>>(&reply);
        // A reply of another kind becomes a failed result, so the user still gets a notice instead
        // of silence.
        if (done == nullptr) return ShareSheetResult{fail(std::string("share sheet gave no answer"))};
        if (!*done) return ShareSheetResult{fail(done->error())};
        return ShareSheetResult{name};
      });
}

runtime::Task share_local(const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                          dock::PaneId pane, runtime::WindowId window, const std::filesystem::path& path,
                          const runtime::terminal_event::ShareFiles& click) {
  std::error_code error;
  // The error_code overload reports an unreadable path as false instead of throwing. A directory
  // is false too, so it takes the search route below like a missing file.
  if (std::filesystem::is_regular_file(path, error))
    return share_sheet_task(window, std::filesystem::absolute(path, error));
  const std::optional<pathlink::LocalContext> folder =
      click.origin ? pane_search_folder(panes, pane) : std::nullopt;
  // A search needs both the place clicked in the terminal and a folder to start from. If either is
  // absent, the path is reported as not found.
  if (folder) {
    const element::Point at{static_cast<float>(click.x), static_cast<float>(click.y)};
    return start_file_link_search(notice, *folder, {click.origin->first, click.origin->second, at, true});
  }
  show_status_notice(notice, "not found: " + path.string());
  return {};
}

}  // namespace

runtime::Task share_files_to_session(const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                     const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                     const runtime::terminal_event::ShareFiles& click) {
  const std::optional<runtime::PaneLocation> shown = runtime::locate_pane(workspace, pane);
  if (!shown) {
    show_status_notice(notice, "can't share: no window for session");
    return {};
  }
  if (const auto* local = std::get_if<pathlink::LocalPath>(&click.link))
    return share_local(panes, notice, pane, shown->window, local->path, click);
  if (const auto* remote = std::get_if<pathlink::RemotePath>(&click.link))
    return share_remote_file(notice, shown->window, *remote,
                             remote_search_for(panes, pane, click.origin, click.x, click.y));
  // Tested apart from the final notice, so that an unresolved link gets its own reason and the
  // last message covers the remaining kinds.
  if (std::holds_alternative<pathlink::Unresolved>(click.link)) {
    show_status_notice(notice, "can't share files from a relayed session");
    return {};
  }
  show_status_notice(notice, "can only share files");
  return {};
}

runtime::Task share_prepared_file(runtime::StatusNoticeState& notice, const ShareSheetPrepared& prepared) {
  // The window and file exist only in a successful outcome, so the error has to be handled before
  // they are read.
  if (!prepared.outcome) {
    show_status_notice(notice, "share failed: " + prepared.outcome.error());
    return {};
  }
  return share_sheet_task(prepared.outcome->window, prepared.outcome->file);
}

void show_share_sheet_result(runtime::StatusNoticeState& notice, const ShareSheetResult& result) {
  show_status_notice(
      notice, result.outcome ? "shared " + *result.outcome : "share failed: " + result.outcome.error());
}

}  // namespace velbrin::panes
