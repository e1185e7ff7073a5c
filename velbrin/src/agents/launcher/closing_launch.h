#pragma once

// What a launched or closing agent pane leaves for resume: the session it runs, found from the
// pane's own records and the status poll, kept as a recent launch of its project.

#include <filesystem>
#include <optional>

#include "agents/launcher/running_sessions.h"
#include "catalog_state/state.h"

namespace velbrin::agents {

// "<home>/.claude/projects/<working folder as a name>/<session id>.jsonl" when the file is
// there; none without a session id, a profile folder or a working folder.
std::optional<std::filesystem::path> claude_transcript_path(const pane_table::PaneSession& session,
                                                            const ClaudeFolders& folders);

// A recent launch of the pane's project, and that project's last agent, when the project is still
// in the catalog as the pane was started in it and the closing session can be resumed: a local
// Claude Code session only once it has a transcript (one closed before its first exchange has
// none), one over SSH only when its id is the polled or the resumed one. The session is the
// first of the ids the pane is known by; its task is the session's task title.
void record_closing_launch(agent_state::AgentsState& agents,
                           const catalog_state::ProjectCatalogState& catalog, dock::PaneId pane,
                           const pane_table::PaneSession& session, const ClaudeFolders& folders);

// Each pending launch whose session can now be resumed by the same rules becomes a recent launch
// stamped now and leaves the list; one whose pane has gone leaves it too, the others wait for a
// later poll.
void record_recent_launches(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                            const catalog_state::ProjectCatalogState& catalog, const ClaudeFolders& folders);

}  // namespace velbrin::agents
