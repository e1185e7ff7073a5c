#pragma once

// The Codex migration checklist: seven choices, "Cancel" and "Insert", centred in its window
// over a transparent layer that cancels it when pressed.

#include <array>
#include <optional>
#include <string_view>

#include "agents/state.h"
#include "app_runtime/input_mappers.h"
#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "workspace/state.h"

namespace velbrin::view {

// The checklist's labels, in option order.
inline constexpr std::array<std::string_view, app::kMemoryTransferOptions> kMemoryTransferLabels{
    "AGENTS.md rules",
    "docs/codex-memory/MEMORY.md",
    "Imported Claude memory archive",
    "Workflows -> Codex skills",
    "Hooks/gates -> Codex checks",
    "Prompt history/common prompts",
    "Dry run first",
};

// None unless the checklist is open in this window and no sessions are closing.
std::optional<AppElement> memory_transfer_dialog_view(const app::AgentsState& agents,
                                                      const app::WorkspaceState& workspace,
                                                      const app::LookState& look, app::WindowId window);

// One row of the checklist.
SwitchMapper memory_transfer_toggle_message(app::MemoryTransferOption option);

}  // namespace velbrin::view
