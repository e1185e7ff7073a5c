#include "panes/session_input.h"

#include <chrono>
#include <mutex>

#include "agent_state/codex_conversation_reset.h"
#include "agent_state/prompt_title.h"
#include "agent_state/typed_input.h"
#include "panes/session_rows.h"
#include "pty_input/session_writer.h"
#include "redraw/redraw_signal.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {

IoResult<void> write_to_session(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                runtime::StatusNoticeState& notice, dock::PaneId pane,
                                std::string_view bytes) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->writer) return fail(IoError{IoErrorKind::not_found, "session not available"});
  // Its echo is drawn on the next frame, however busy the pane's output keeps the pacing. The echo
  // asks for its own redraw: the frame earlier output awaits may be the one the pacing holds back.
  redraw::expect_input_echo();
  session->terminal->awaited_frame.answered();
  IoResult<void> written = session->writer->write(bytes);
  if (!written) show_status_notice(notice, session::input_refusal_text(written.error()));
  // The user has answered whatever the bell asked for, whether or not the bytes got through.
  session->bell->store(false);
  const std::int64_t now = file_time_of(std::chrono::system_clock::now());
  if (written && session->kind != pane_table::SessionKind::Shell)
    agent_state::track_typed_input(agents.typed_inputs[pane], agents.prompt_titles[pane], bytes, now);
  agent_state::observe_codex_typed_input(agents, panes, pane, bytes, now);
  return written;
}

IoResult<void> send_input_to_pane(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                  runtime::StatusNoticeState& notice, dock::PaneId pane,
                                  std::string_view bytes) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || session->exited->load())
    return fail(IoError{IoErrorKind::not_found, "session not available"});
  {
    std::lock_guard lock(session->view->lock);
    pane_state::clear_selection(*session->view);
    session->view->find.reset();
  }
  return write_to_session(panes, agents, notice, pane, bytes);
}

std::optional<std::string> session_task_title(const agent_state::AgentsState& agents, dock::PaneId pane) {
  const auto title = agents.prompt_titles.find(pane);
  return agent_state::session_display_title(
      std::nullopt, agents.claude_session_names,
      title == agents.prompt_titles.end() ? std::nullopt : title->second.shown, pane);
}

}  // namespace velbrin::panes
