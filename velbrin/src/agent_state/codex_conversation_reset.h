#pragma once

// Codex starts a fresh conversation in the same pane when its user types /new, /clear (or
// "/context clear") or presses Ctrl+L. The bytes written into a Codex session are followed to
// rebuild the line being typed; on such a reset the pane's binding lets go of the old
// conversation so that the status polls look for the new one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent_state/state.h"
#include "runtime/panes_state.h"

namespace velbrin::agent_state {

// Feeds written bytes to the tracker; whether they held a conversation reset. Paste markers
// switch the paste state; inside a paste CR, LF and form feed are text. Only ASCII bytes and the
// characters of win32-input-mode key presses reach the line; other escape sequences are skipped.
bool track_codex_line(CodexLineTracker& tracker, std::string_view bytes);

// Whether a submitted line is a command that starts a new conversation.
bool is_codex_reset_line(std::string_view line);

// The binding lets go of its session: every id known so far joins the baseline, the bound (else
// the waiting) session becomes the candidate that binds again if no new one turns up, and the
// polls look for conversations begun from `now` (100 ns units since 1601).
void reset_codex_binding(CodexBinding& binding, const std::optional<std::string>& current_id,
                         std::int64_t now);

// Follows the bytes just written into the pane's session; nothing for sessions that are not Codex.
void observe_codex_typed_input(AgentsState& agents, const runtime::PanesState& panes, dock::PaneId pane,
                               std::string_view bytes, std::int64_t now);

}  // namespace velbrin::agent_state
