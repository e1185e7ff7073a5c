/*
 * Finds the files a clicked name may mean and turns the chosen one into a terminal event that
 * opens or shares it. activate_file_link picks a local or a remote search by the link's context;
 * either one runs as a job and reports with FileLinkCandidatesFound. A single match is acted on at
 * once, while several are stored in PanesState until file_link_candidate_chosen takes them. The
 * folder's context travels with the results all the way, because the matches are relative to it.
 */
#include "panes/file_search.h"

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "pane_table/link_context.h"
#include "panes/file_open_messages.h"
#include "panes/messages.h"
#include "pathfind/found_paths.h"
#include "project_search/project_file_search.h"
#include "remote/remote_file_search.h"
#include "runtime/dock_actions.h"
#include "runtime/status_notice.h"
#include "runtime/task_future.h"
#include "vt/session_status.h"

namespace velbrin::panes {
namespace {

// Runs inside the job, so it works on plain strings and touches no application state. `clicked`
// plays no part in finding files; it only goes into the ranking of those found.
std::vector<std::string> find_ranked(const std::string& folder, const std::string& name,
                                     const std::string& clicked) {
  std::vector<std::string> found;
  // An empty name, as from a link without a file name part, gives no matches and the folder is not
  // walked.
  if (name.empty()) return found;
  const std::filesystem::path root(folder);
  project_search::search_project_files(root, root, 0, name, found);
  return pathfind::rank_found_paths(clicked, found);
}

// A match, relative to the folder the search ran in, as the target a click on it would give.
std::optional<pathlink::LinkTarget> file_target(const pathlink::LinkContext& context,
                                                const std::string& path) {
  if (const auto* local = std::get_if<pathlink::LocalContext>(&context)) {
    // With the folder "/work/app" and the match "src/a.txt" this gives "/work/app/src/a.txt". An
    // absolute match would replace the folder, as operator/ does.
    const std::filesystem::path full = std::filesystem::path(local->cwd) / path;
    return pathlink::LocalPath{full, pathlink::document_kind_for_path(full.string())};
  }
  if (const auto* remote = std::get_if<pathlink::RemoteContext>(&context)) {
    std::string full = pathlink::join_remote_path(remote->cwd, path);
    // Worked out before `full` is moved into the target; braces are evaluated from left to right,
    // so asking inside them would read a moved-from string.
    const bool document = pathlink::document_kind_for_path(full);
    return pathlink::RemotePath{remote->destination, std::move(full), remote->port, document};
  }
  return std::nullopt;
}

// The last step for a single match and for a picked one alike. Opening and sharing differ only in
// the event that is built; a context that is neither local nor remote ends in a notice and no
// message.
std::optional<runtime::AppMessage> act_on(runtime::StatusNoticeState& notice,
                                          const runtime::WorkspaceState& workspace,
                                          const pathlink::LinkContext& context, const std::string& path,
                                          element::Point position, bool share) {
  std::optional<pathlink::LinkTarget> target = file_target(context, path);
  if (!target) {
    show_status_notice(notice, "can't open for this target");
    return std::nullopt;
  }
  // The pane focused now, when the match is acted on, which may differ from the one clicked if the
  // focus moved during the search. Pane 0 stands in when none is focused.
  const dock::PaneId pane = runtime::focused_pane_id(workspace).value_or(dock::PaneId{0});
  // Events carry whole units, so the position is rounded to the nearest, halves away from zero:
  // 12.5 becomes 13.
  const auto x = static_cast<std::int32_t>(std::lround(position.x));
  const auto y = static_cast<std::int32_t>(std::lround(position.y));
  if (share)
    return PaneTerminalEvent{runtime::terminal_event::ShareFiles{std::move(*target), std::nullopt, x, y},
                             pane};
  return PaneTerminalEvent{runtime::terminal_event::OpenLink{std::move(*target), std::nullopt, x, y}, pane};
}

}  // namespace

std::optional<pathlink::LocalContext> pane_search_folder(const runtime::PanesState& panes,
                                                         dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return std::nullopt;
  // The context is a variant returned by value; the local alternative is copied out, so the result
  // does not depend on the session afterwards.
  const pathlink::LinkContext context = pane_table::pane_link_context(*session);
  if (const auto* local = std::get_if<pathlink::LocalContext>(&context)) return *local;
  return std::nullopt;
}

runtime::Task start_file_link_search(runtime::StatusNoticeState& notice, const pathlink::LocalContext& folder,
                                     FileSearch search) {
  show_status_notice(notice, "searching " + search.name + "…");
  // The job and its completion own copies of all they need, since both run after this function has
  // returned and its arguments may be gone.
  return runtime::task_from_job<std::vector<std::string>>(
      [folder = folder.cwd, name = search.name, clicked = search.clicked] {
        return find_ranked(folder, name, clicked);
      },
      [folder, position = search.position, share = search.share](auto outcome) {
        return runtime::AppMessage(
            FileLinkCandidatesFound{runtime::value_or_empty(std::move(outcome)), folder, position, share});
      });
}

runtime::Task start_remote_file_link_search(runtime::StatusNoticeState& notice,
                                            const pathlink::RemoteContext& where, FileSearch search) {
  show_status_notice(notice, "searching " + search.name + "…");
  return runtime::task_from_job<std::vector<std::string>>(
      [where, name = search.name, clicked = search.clicked] {
        // The ranking is done in the job as well, after the remote command has answered, so the
        // completion only has to wrap the list.
        return pathfind::rank_found_paths(
            clicked, remote::find_remote_files(where.destination, where.port, where.cwd, name));
      },
      [where, position = search.position, share = search.share](auto outcome) {
        return runtime::AppMessage(
            FileLinkCandidatesFound{runtime::value_or_empty(std::move(outcome)), where, position, share});
      });
}

runtime::Task activate_file_link(runtime::StatusNoticeState& notice, const FileLinkActivated& activated) {
  // The file name alone is searched for, since the folders in the link did not lead to the file;
  // the whole link is kept to rank the matches.
  const FileSearch search{std::string(vt::path_file_name(activated.link)), activated.link, activated.position,
                          activated.share};
  if (const auto* folder = std::get_if<pathlink::LocalContext>(&activated.context))
    return start_file_link_search(notice, *folder, search);
  if (const auto* host = std::get_if<pathlink::RemoteContext>(&activated.context))
    return start_remote_file_link_search(notice, *host, search);
  show_status_notice(notice, "can't open for this target");
  return {};
}

std::optional<runtime::AppMessage> file_link_candidates_found(runtime::PanesState& panes,
                                                              runtime::StatusNoticeState& notice,
                                                              const runtime::WorkspaceState& workspace,
                                                              FileLinkCandidatesFound found) {
  // The notice replaces "searching …". A choice list from an earlier search is left as it is, here
  // and for a single match.
  if (found.candidates.empty()) {
    show_status_notice(notice, "not found in project");
    return std::nullopt;
  }
  if (found.candidates.size() == 1)
    return act_on(notice, workspace, found.context, found.candidates.front(), found.position, found.share);
  // The window is settled now, so that the list stays with it even if another window becomes the
  // target while the user decides.
  panes.file_link_choice =
      runtime::FileLinkChoice{std::move(found.candidates), std::move(found.context), found.position,
                              found.share, runtime::target_window_id(workspace)};
  return std::nullopt;
}

std::optional<runtime::AppMessage> file_link_candidate_chosen(runtime::PanesState& panes,
                                                              runtime::StatusNoticeState& notice,
                                                              const runtime::WorkspaceState& workspace,
                                                              std::uint64_t index) {
  // The list is taken out of the state before the index is checked, so every choice closes it and
  // a second press finds nothing. With three candidates the valid indexes are 0 to 2; index 3
  // gives no message.
  std::optional<runtime::FileLinkChoice> choice = std::exchange(panes.file_link_choice, std::nullopt);
  if (!choice || index >= choice->candidates.size()) return std::nullopt;
  return act_on(notice, workspace, choice->context, choice->candidates[index], choice->position,
                choice->share);
}

}  // namespace velbrin::panes
