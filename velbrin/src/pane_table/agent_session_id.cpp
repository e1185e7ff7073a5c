/*
 * Works out which agent session a pane shows by trying its sources in order: the session file of
 * the running process, the launch id, then what was captured from the output.
 */
#include "pane_table/agent_session_id.h"

#include <mutex>
#include <utility>

#include "project_view/claude_process_session.h"
#include "session/session_reader.h"

namespace velbrin::pane_table {
namespace {

std::optional<std::string> non_empty(std::optional<std::string> id) {
  if (id && id->empty()) return std::nullopt;
  return id;
}

}  // namespace

std::optional<std::string> pane_agent_session_id(
    const PaneSession& session, const std::optional<std::filesystem::path>& claude_config_dir) {
  if (session.kind == SessionKind::ClaudeCode && session.child && claude_config_dir) {
    if (const std::optional<std::uint32_t> pid = session.child->process_id()) {
      if (auto found = project_view::claude_process_session(*claude_config_dir, *pid))
        return std::move(found->session_id);
    }
  }
  // A launch id settles the answer even when it is empty: with "" here, a captured "abc" is not
  // looked at.
  if (session.launch_session_id || !session.session_state) return non_empty(session.launch_session_id);
  // The lock is held until the id has been copied out of the shared capture.
  std::lock_guard lock(session.session_state->lock);
  const auto& captured = session.session_state->captured;
  return captured ? non_empty(captured->session_id) : std::nullopt;
}

}  // namespace velbrin::pane_table
