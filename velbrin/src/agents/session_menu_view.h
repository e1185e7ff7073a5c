#pragma once

// The session menu: the session actions palette drawn at its anchor in its window, with
// "Schedule input…", the session's common prompts (each with a "×" that hides it) and, for a
// Codex session, "Transfer Claude Code memory...". A press outside the card closes it.

#include <optional>

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "workspace/state.h"

namespace velbrin::view {

inline constexpr float kSessionMenuWidth = 280;

// The second line of a prompt row: its use count, and the session it was typed in when known.
std::string session_prompt_detail(const handlers::CommonPrompt& prompt);

// None unless the palette is open in this window and no sessions are closing.
std::optional<AppElement> session_menu_view(const app::AgentsState& agents,
                                            const app::WorkspaceState& workspace, const app::LookState& look,
                                            app::WindowId window);

}  // namespace velbrin::view
