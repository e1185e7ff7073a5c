#pragma once

// A clicked file name that is not where the terminal says: the files of that name under the
// pane's folder (locally, or on the pane's SSH host) are found on the blocking pool; one match opens at once,
// several wait in a list at the click for the user to pick one, none leaves a notice.

#include <cstdint>
#include <optional>
#include <string>

#include "panes/file_open_messages.h"
#include "pathlink/link_target.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

struct FileSearch {
  std::string name;         // the file name to find
  std::string clicked;      // the path as clicked; orders the matches
  element::Point position;  // of the click, in window units
  bool share = false;       // share the match into the session rather than open it
};

// The folder a missing file is searched in: the pane's local folder, none for other panes.
std::optional<pathlink::LocalContext> pane_search_folder(const runtime::PanesState& panes, dock::PaneId pane);

// Notice "searching {name}…"; the matches come back as FileLinkCandidatesFound.
runtime::Task start_file_link_search(runtime::StatusNoticeState& notice, const pathlink::LocalContext& folder,
                                     FileSearch search);

// The same below a folder of an SSH host, through one find command run there.
runtime::Task start_remote_file_link_search(runtime::StatusNoticeState& notice,
                                            const pathlink::RemoteContext& where, FileSearch search);

// Searches where the link's context has a local or remote folder; elsewhere a notice and no task.
runtime::Task activate_file_link(runtime::StatusNoticeState& notice, const FileLinkActivated& activated);

// No match: notice "not found in project". One: the message that opens (or shares) it in the
// focused pane. Several: they wait as the choice list, replacing an earlier one.
std::optional<runtime::AppMessage> file_link_candidates_found(runtime::PanesState& panes,
                                                              runtime::StatusNoticeState& notice,
                                                              const runtime::WorkspaceState& workspace,
                                                              FileLinkCandidatesFound found);

// Takes the choice list; the message that acts on entry `index`, none for an index past the list.
std::optional<runtime::AppMessage> file_link_candidate_chosen(runtime::PanesState& panes,
                                                              runtime::StatusNoticeState& notice,
                                                              const runtime::WorkspaceState& workspace,
                                                              std::uint64_t index);

}  // namespace velbrin::panes
