#pragma once

// The Codex migration checklist: seven choices, "Cancel" and "Insert", centred in its window
// over a transparent layer that cancels it when pressed.

#include <array>
#include <optional>
#include <string_view>

#include "agent_state/state.h"
#include "agents/codex/memory_transfer_option.h"
#include "runtime/input_mappers.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// The checklist's labels, in option order.
inline constexpr std::array<std::string_view, agent_state::kMemoryTransferOptions> kMemoryTransferLabels{
    "AGENTS.md rules",
    "docs/codex-memory/MEMORY.md",
    "Imported Claude memory archive",
    "Workflows -> Codex skills",
    "Hooks/gates -> Codex checks",
    "Prompt history/common prompts",
    "Dry run first",
};

// None unless the checklist is open in this window and no sessions are closing.
std::optional<runtime::AppElement> memory_transfer_dialog_view(const agent_state::AgentsState& agents,
                                                               const runtime::WorkspaceState& workspace,
                                                               const runtime::LookState& look,
                                                               runtime::WindowId window);

// One row of the checklist.
runtime::SwitchMapper memory_transfer_toggle_message(MemoryTransferOption option);

}  // namespace velbrin::agents
