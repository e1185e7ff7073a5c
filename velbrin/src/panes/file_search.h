#pragma once

// A clicked file name that is not where the terminal says: the files of that name under the
// pane's folder (locally, or on the pane's SSH host) are found on the blocking pool; one match opens at once,
// several wait in a list at the click for the user to pick one, none leaves a notice.

#include <cstdint>
#include <optional>
#include <string>

#include "app_runtime/app_message.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "panes/file_open_messages.h"
#include "pathlink/link_target.h"
#include "workspace/state.h"

namespace velbrin::handlers {

struct FileSearch {
  std::string name;     // the file name to find
  std::string clicked;  // the path as clicked; orders the matches
  app::Point position;  // of the click, in window units
  bool share = false;   // share the match into the session rather than open it
};

// The folder a missing file is searched in: the pane's local folder, none for other panes.
std::optional<pathlink::LocalContext> pane_search_folder(const app::PanesState& panes, dock::PaneId pane);

// Notice "searching {name}…"; the matches come back as FileLinkCandidatesFound.
app::Task start_file_link_search(app::StatusNoticeState& notice, const pathlink::LocalContext& folder,
                                 FileSearch search);

// The same below a folder of an SSH host, through one find command run there.
app::Task start_remote_file_link_search(app::StatusNoticeState& notice, const pathlink::RemoteContext& where,
                                        FileSearch search);

// Searches where the link's context has a local or remote folder; elsewhere a notice and no task.
app::Task activate_file_link(app::StatusNoticeState& notice, const app::FileLinkActivated& activated);

// No match: notice "not found in project". One: the message that opens (or shares) it in the
// focused pane. Several: they wait as the choice list, replacing an earlier one.
std::optional<app::AppMessage> file_link_candidates_found(app::PanesState& panes,
                                                          app::StatusNoticeState& notice,
                                                          const app::WorkspaceState& workspace,
                                                          app::FileLinkCandidatesFound found);

// Takes the choice list; the message that acts on entry `index`, none for an index past the list.
std::optional<app::AppMessage> file_link_candidate_chosen(app::PanesState& panes,
                                                          app::StatusNoticeState& notice,
                                                          const app::WorkspaceState& workspace,
                                                          std::uint64_t index);

}  // namespace velbrin::handlers
