#pragma once

// The session menu: the session actions palette drawn at its anchor in its window, with
// "Schedule input…", the session's common prompts (each with a "×" that hides it) and, for a
// Codex session, "Transfer Claude Code memory...". A press outside the card closes it.

#include <optional>

#include "agent_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

inline constexpr float kSessionMenuWidth = 280;

// The second line of a prompt row: its use count, and the session it was typed in when known.
std::string session_prompt_detail(const agent_state::CommonPrompt& prompt);

// None unless the palette is open in this window and no sessions are closing.
std::optional<runtime::AppElement> session_menu_view(const agent_state::AgentsState& agents,
                                                     const runtime::WorkspaceState& workspace,
                                                     const runtime::LookState& look,
                                                     runtime::WindowId window);

}  // namespace velbrin::agents
