#pragma once

// The session actions palette of an agent session: its common prompts (loaded from the agent's
// prompt history, without the ones hidden in its scope), pasting one, hiding one, and the way to
// the Codex memory transfer checklist.

#include <cstdint>
#include <functional>
#include <vector>

#include "agent_state/state.h"
#include "agents/history_jobs.h"
#include "agents/session_palette_messages.h"
#include "runtime/app_message.h"
#include "runtime/input_claims_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// Where a prompt hidden for the pane's session stays hidden: agent, place, folder.
stores::HiddenCommonPromptScope hidden_prompt_scope(const pane_table::PaneSession& session);

// The point the palette is drawn at: the window's last cursor position, else near the Agent
// Dock's edge when a main window shows it, else the top-left corner.
element::Point session_palette_anchor(const runtime::WorkspaceState& workspace, runtime::WindowId window);

// Closes the other menus and palettes (the command palette through `close_palette`) and opens this
// one loading; the task reads the session's prompt history (an SSH host is given 5 seconds) and the
// prompts hidden in its scope. A vacant slot shows "session not available".
runtime::Task open_session_palette(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                   runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                   runtime::StatusNoticeState& notice, runtime::WindowId window,
                                   dock::PaneId pane, const AgentStoreFolders& folders,
                                   const std::function<void()>& close_palette);

// Also closes the memory transfer checklist.
void close_session_palette(agent_state::AgentsState& agents);

// Taken only by the open palette with that window and request.
void take_session_palette_prompts(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                  const SessionPaletteLoaded& loaded);

// Closes the palette; brings the session's pane forward and pastes the prompt into it.
runtime::Task use_palette_prompt(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                 runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                                 std::uint64_t index);

void show_all_palette_prompts(agent_state::AgentsState& agents);

// Stores the prompt as hidden in the palette's scope and drops every entry of the same text.
void hide_palette_prompt(agent_state::AgentsState& agents, runtime::StatusNoticeState& notice,
                         std::uint64_t index, std::int64_t now_ms);

// The pane forward and the text pasted into its session as one paste (no Enter).
runtime::Task reveal_and_paste(runtime::WorkspaceState& workspace, dock::PaneId pane, std::string text);

}  // namespace velbrin::agents
