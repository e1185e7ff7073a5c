/*
 * Routes a clicked link by its kind: web addresses, file URLs, local paths and remote paths each
 * take their own way out. File URLs and local paths share open_local, which looks at what is on
 * disk and then searches, refuses, asks or hands over. Each way ends in a task for the caller to
 * run or in an empty one; a question leaves its state in the panes, to be resumed by
 * open_pending_file.
 */
#include "panes/link_open.h"

#include <filesystem>
#include <system_error>

#include "desktop/open_safety.h"
#include "desktop/url_scheme.h"
#include "panes/desktop_hand_over.h"
#include "panes/file_search.h"
#include "panes/open_confirmation.h"
#include "panes/remote_file_open.h"
#include "panes/ssh_pane_url.h"
#include "runtime/dock_actions.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {
namespace {

// Empty for an unknown pane, for one without a launch target and for one launched in another way
// than SSH; callers treat all three as local.
std::optional<std::string> ssh_destination_of(const runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session == nullptr || !session->launch_target) return std::nullopt;
  const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&*session->launch_target);
  if (ssh == nullptr) return std::nullopt;
  return ssh->destination;
}

runtime::Task open_local(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                         const runtime::WorkspaceState& workspace, dock::PaneId pane,
                         const std::filesystem::path& path, const runtime::terminal_event::OpenLink& click,
                         desktop::DesktopOpener* desktop) {
  // The kind is settled before any question is built, so a program is turned away here and can't
  // reach the confirmation.
  switch (desktop::local_open_kind(path)) {
    // The search needs both a name in the click and a folder for the pane; if either is lacking,
    // the notice names the path instead.
    case desktop::LocalOpenKind::missing:
      // A text ending in a separator names no file to search for.
      if (const std::optional<pathlink::LocalContext> folder =
              click.search && !click.search->first.empty() ? pane_search_folder(panes, pane) : std::nullopt) {
        const element::Point at{static_cast<float>(click.x), static_cast<float>(click.y)};
        const FileSearch search{click.search->first, click.search->second, at, false};
        return start_file_link_search(notice, *folder, search);
      }
      show_status_notice(notice, "not found: " + path.string());
      return {};
    case desktop::LocalOpenKind::folder:
      return hand_file_to_desktop(notice, path, desktop);
    case desktop::LocalOpenKind::special:
      show_status_notice(notice, "can't open for this target");
      return {};
    case desktop::LocalOpenKind::program:
      show_status_notice(notice, "won't run programs: " + file_display_name(path));
      return {};
    case desktop::LocalOpenKind::document:
    case desktop::LocalOpenKind::other_file:
      break;
  }
  // The error code form does not throw when the size can't be read. The size then counts as 0, so
  // the file is not taken as large, but its kind is still examined.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  const OpenQuestion question = open_question(path, error ? 0 : size);
  const std::optional<runtime::PaneLocation> shown = runtime::locate_pane(workspace, pane);
  if (question.needed && shown) {
    // The empty task means nothing is opened yet; the path waits in the panes until the question
    // is answered.
    ask_before_opening(panes, path, question, shown->window);
    return {};
  }
  return hand_file_to_desktop(notice, path, desktop);
}

}  // namespace

runtime::Task open_clicked_link(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                const runtime::terminal_event::OpenLink& click,
                                desktop::DesktopOpener* desktop) {
  if (const auto* url = std::get_if<pathlink::Url>(&click.link)) {
    // Only addresses that pass this test go out as URLs. For a pane on an SSH host the destination
    // goes along, because a loopback address there means that host and not this machine.
    if (desktop::is_web_address(url->url)) {
      if (const std::optional<std::string> host = ssh_destination_of(panes, pane))
        return open_ssh_pane_url(url->url, *host, desktop);
      return hand_url_to_desktop(url->url, desktop);
    }
    if (desktop::has_url_scheme(url->url, "file")) {
      std::string_view rest = std::string_view(url->url).substr(5);
      while (rest.starts_with('/')) rest.remove_prefix(1);
      return open_local(panes, notice, workspace, pane, std::filesystem::path("/" + std::string(rest)), click,
                        desktop);
    }
  } else if (const auto* local = std::get_if<pathlink::LocalPath>(&click.link)) {
    return open_local(panes, notice, workspace, pane, local->path, click, desktop);
  } else if (const auto* remote = std::get_if<pathlink::RemotePath>(&click.link)) {
    return open_remote_file(notice, workspace, pane, *remote, desktop,
                            remote_search_for(panes, pane, click.search, click.x, click.y));
  }
  // Reached by URLs that are neither web nor file addresses, and by a link that is none of the
  // three kinds above.
  show_status_notice(notice, "can't open for this target");
  return {};
}

}  // namespace velbrin::panes
