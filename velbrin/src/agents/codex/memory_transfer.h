#pragma once

// The Codex memory transfer checklist: opened from the session actions palette of a Codex
// session, it composes the migration instruction and pastes it into that session.

#include <filesystem>
#include <optional>
#include <string>

#include "agent_state/state.h"
#include "agents/codex/memory_transfer_option.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// The folder of imported Claude memory inside the user's Codex folder, with a trailing "/";
// "~/.codex/…" when the home folder is unknown.
std::string imported_memory_archive(const std::optional<std::filesystem::path>& home);

// Closes the palette; opens the checklist only for a live Codex session.
void open_memory_transfer(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                          runtime::StatusNoticeState& notice);

void set_memory_transfer_option(agent_state::AgentsState& agents, bool on, MemoryTransferOption option);

// Closes the checklist; for a session still live and still Codex, brings its pane forward and
// pastes the instruction (no Enter).
runtime::Task insert_memory_transfer(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                     runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                                     const std::optional<std::filesystem::path>& home);

}  // namespace velbrin::agents
