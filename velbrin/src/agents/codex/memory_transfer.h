#pragma once

// The Codex memory transfer checklist: opened from the session actions palette of a Codex
// session, it composes the migration instruction and pastes it into that session.

#include <filesystem>
#include <optional>
#include <string>

#include "agents/state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// The folder of imported Claude memory inside the user's Codex folder, with a trailing "/";
// "~/.codex/…" when the home folder is unknown.
std::string imported_memory_archive(const std::optional<std::filesystem::path>& home);

// Closes the palette; opens the checklist only for a live Codex session.
void open_memory_transfer(app::AgentsState& agents, const app::PanesState& panes,
                          app::StatusNoticeState& notice);

void set_memory_transfer_option(app::AgentsState& agents, bool on, app::MemoryTransferOption option);

// Closes the checklist; for a session still live and still Codex, brings its pane forward and
// pastes the instruction (no Enter).
app::Task insert_memory_transfer(app::AgentsState& agents, const app::PanesState& panes,
                                 app::WorkspaceState& workspace, app::StatusNoticeState& notice,
                                 const std::optional<std::filesystem::path>& home);

}  // namespace velbrin::handlers
