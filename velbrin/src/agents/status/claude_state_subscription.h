#pragma once

// The Claude Code live state row of the subscriptions: the session file of each Claude Code
// pane's process is polled, and its busy/waiting/idle word, session id and name come back as
// the session signals the attention states follow.

#include <optional>
#include <vector>

#include "agents/status/claude_sessions_stream.h"
#include "app_runtime/app_message.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/subscription.h"

namespace velbrin::app {

// Every live Claude Code pane whose child reports a process id, in slot order.
std::vector<app_streams::ClaudeSessionWatch> claude_session_watches(const PanesState& panes);

// One signal per polled state; an unknown state word carries no state.
AppMessage claude_session_signals(std::vector<app_streams::ClaudeLiveState> states);

// None in an isolated session or while no pane is watched.
std::optional<Subscription> claude_live_state_row(const PanesState& panes, bool isolated);

}  // namespace velbrin::app
