#pragma once

// Recomputes what every agent session is doing from its exit, its latest live status, its
// terminal title, the busy markers on its screen, its bell and Claude Code's own activity word.

#include <cstdint>

#include "agent_state/state.h"
#include "runtime/panes_state.h"

namespace velbrin::agent_state {

// The spinner glyphs an agent puts in its title while it works.
inline constexpr std::u8string_view kSpinnerGlyphs = u8"⠋⠙⠹⠸⠼⠴⠦⠧⠇⠏";

// Replaces `attention_states` (one entry per live agent session) and reports whether the views
// see a change. `now_ms`: the current time in Unix milliseconds.
bool detect_agent_attention(AgentsState& agents, const runtime::PanesState& panes, std::int64_t now_ms);
bool detect_agent_attention(AgentsState& agents, const runtime::PanesState& panes);

bool any_session_working(const AgentsState& agents);

}  // namespace velbrin::agent_state
