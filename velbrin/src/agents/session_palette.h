#pragma once

// The session actions palette of an agent session: its common prompts (loaded from the agent's
// prompt history, without the ones hidden in its scope), pasting one, hiding one, and the way to
// the Codex memory transfer checklist.

#include <cstdint>
#include <functional>
#include <vector>

#include "agents/history_jobs.h"
#include "agents/session_palette_messages.h"
#include "agents/state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Where a prompt hidden for the pane's session stays hidden: agent, place, folder.
stores::HiddenCommonPromptScope hidden_prompt_scope(const pane_table::PaneSession& session);

// The point the palette is drawn at: the window's last cursor position, else near the Agent
// Dock's edge when a main window shows it, else the top-left corner.
app::Point session_palette_anchor(const app::WorkspaceState& workspace, app::WindowId window);

// Closes the other menus and palettes (the command palette through `close_palette`) and opens this
// one loading; the task reads the session's prompt history (an SSH host is given 5 seconds) and the
// prompts hidden in its scope. A vacant slot shows "session not available".
app::Task open_session_palette(app::AgentsState& agents, const app::PanesState& panes,
                               app::WorkspaceState& workspace, app::InputClaimsState& claims,
                               app::StatusNoticeState& notice, app::WindowId window, dock::PaneId pane,
                               const tasks::AgentStoreFolders& folders,
                               const std::function<void()>& close_palette);

// Also closes the memory transfer checklist.
void close_session_palette(app::AgentsState& agents);

// Taken only by the open palette with that window and request.
void take_session_palette_prompts(app::AgentsState& agents, const app::PanesState& panes,
                                  const app::SessionPaletteLoaded& loaded);

// Closes the palette; brings the session's pane forward and pastes the prompt into it.
app::Task use_palette_prompt(app::AgentsState& agents, const app::PanesState& panes,
                             app::WorkspaceState& workspace, app::StatusNoticeState& notice,
                             std::uint64_t index);

void show_all_palette_prompts(app::AgentsState& agents);

// Stores the prompt as hidden in the palette's scope and drops every entry of the same text.
void hide_palette_prompt(app::AgentsState& agents, app::StatusNoticeState& notice, std::uint64_t index,
                         std::int64_t now_ms);

// The pane forward and the text pasted into its session as one paste (no Enter).
app::Task reveal_and_paste(app::WorkspaceState& workspace, dock::PaneId pane, std::string text);

}  // namespace velbrin::handlers
