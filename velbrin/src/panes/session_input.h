#pragma once

// The one way input reaches a pane's session: keys, pastes, chosen prompts and scheduled input.
// An agent session's input is followed for the line being typed and its task title.

#include <string_view>

#include "agent_state/state.h"
#include "base/io_error.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {

// Writes the bytes to the session and clears its bell; input the session refuses (it is busy, or
// its program has gone) is shown as a notice and handed back for callers that record it. A Codex session's
// input is watched for commands that start a new conversation.
IoResult<void> write_to_session(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                runtime::StatusNoticeState& notice, dock::PaneId pane,
                                std::string_view bytes);

// Input on behalf of the user: the pane's selection and search end first, as typing would end them.
// What the write came to; not found for a session that has gone or ended.
IoResult<void> send_input_to_pane(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                  runtime::StatusNoticeState& notice, dock::PaneId pane,
                                  std::string_view bytes);

// The session's task title: the name recorded for it, else its settled prompt title.
std::optional<std::string> session_task_title(const agent_state::AgentsState& agents, dock::PaneId pane);

}  // namespace velbrin::panes
