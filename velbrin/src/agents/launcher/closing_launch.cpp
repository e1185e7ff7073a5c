/*
 * Turns agent panes that were launched or are closing into recent launches that can be resumed
 * later. Both record functions take the first session id the pane is known by, test it with
 * resumable and pass it to record_recent_launch; one works through the pending list, the other
 * takes a single closing pane and adds its task title. For a local Claude Code session the test
 * ends in a look at the disk through claude_transcript_path.
 */
#include "agents/launcher/closing_launch.h"

#include <system_error>

#include "agents/launcher/recent_launch_record.h"
#include "pane_table/agent_session_id.h"
#include "panes/session_input.h"
#include "project_view/claude_code/claude_store.h"

namespace velbrin::agents {
namespace {

// Panes without a recorded target run on this machine.
bool runs_locally(const pane_table::PaneSession& session) {
  return !session.launch_target ||
         std::holds_alternative<pane_table::launch_target::Local>(*session.launch_target);
}

// Local Claude Code sessions need their transcript; over SSH only an id the pane was resumed with
// or the poll saw names the remote session.
bool resumable(const agent_state::AgentsState& agents, dock::PaneId pane,
               const pane_table::PaneSession& session, const std::string& id, const ClaudeFolders& folders) {
  if (session.kind != pane_table::SessionKind::ClaudeCode) return true;
  if (runs_locally(session)) return claude_transcript_path(session, folders).has_value();
  // The target is certain to be set here, because runs_locally counts a pane without one as local.
  if (std::holds_alternative<pane_table::launch_target::Ssh>(*session.launch_target))
    return id == polled_session_id(agents, pane) || id == session.launch_session_id;
  return true;
}

}  // namespace

std::optional<std::filesystem::path> claude_transcript_path(const pane_table::PaneSession& session,
                                                            const ClaudeFolders& folders) {
  const std::optional<std::string> id = pane_table::pane_agent_session_id(session, folders.claude_config_dir);
  if (!id || !folders.claude_config_dir || !session.cwd) return std::nullopt;
  std::filesystem::path path =
      project_view::claude_transcript_file(*folders.claude_config_dir, *session.cwd, *id);
  // With the error_code overload a failing disk query does not throw; it counts as no transcript,
  // just like a missing file.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return std::nullopt;
  return path;
}

void record_recent_launches(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                            const catalog_state::ProjectCatalogState& catalog, const ClaudeFolders& folders) {
  // True drops the pane from the list, false keeps it for the next call. The predicate runs while
  // erase_if rearranges the list, so nothing called from here may add or remove pending panes.
  std::erase_if(agents.pending_recent_launches, [&](dock::PaneId pane) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    if (session == nullptr || !session->agent || !session->project) return true;
    const std::vector<std::string> ids = pane_session_ids(agents, pane, *session, folders.claude_config_dir);
    if (ids.empty() || !resumable(agents, pane, *session, ids.front(), folders)) return false;
    record_recent_launch(agents, catalog, *session->project, *session->agent, ids.front());
    return true;
  });
}

void record_closing_launch(agent_state::AgentsState& agents,
                           const catalog_state::ProjectCatalogState& catalog, dock::PaneId pane,
                           const pane_table::PaneSession& session, const ClaudeFolders& folders) {
  if (!session.agent || !session.project) return;
  const std::vector<std::string> ids = pane_session_ids(agents, pane, session, folders.claude_config_dir);
  // Nothing is kept for a retry here, unlike in record_recent_launches.
  if (ids.empty() || !resumable(agents, pane, session, ids.front(), folders)) return;
  record_recent_launch(agents, catalog, *session.project, *session.agent, ids.front(),
                       panes::session_task_title(agents, pane));
}

}  // namespace velbrin::agents
