#pragma once

// The Claude Code live state row of the subscriptions: the session file of each Claude Code
// pane's process is polled, and its busy/waiting/idle word, session id and name come back as
// the session signals the attention states follow.

#include <optional>
#include <vector>

#include "agents/status/claude_sessions_stream.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/subscription.h"

namespace velbrin::agents {

// Every live Claude Code pane on this machine whose child reports a process id, in slot order.
std::vector<ClaudeSessionWatch> claude_session_watches(const runtime::PanesState& panes);

// One signal per polled state; an unknown state word carries no state.
runtime::AppMessage claude_session_signals(std::vector<ClaudeLiveState> states);

// None in an isolated session or while no pane is watched.
std::optional<runtime::Subscription> claude_live_state_row(const runtime::PanesState& panes, bool isolated);

}  // namespace velbrin::agents
