#pragma once

// Small questions the update function and the key encoder ask about one pane: the text a copy
// takes, the selection to forget, the focused terminal's input modes, and the agent to offer
// first in a launcher from the launch history.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"

namespace velbrin::panes {

// The captured selection text (none when empty), else the live selection's text; none without one.
std::optional<std::string> pane_selection_text(const runtime::PanesState& panes, dock::PaneId pane);

void clear_pane_selection(runtime::PanesState& panes, dock::PaneId pane);

struct InputModes {
  bool application_cursor = false;
  bool win32_input = false;
  friend bool operator==(const InputModes&, const InputModes&) = default;
};
// Both off without a focused pane.
InputModes focused_terminal_input_modes(const runtime::PanesState& panes,
                                        const runtime::WorkspaceState& workspace);

// 0 Claude Code, 1 Codex, 2 OpenCode: the agent of the newest recent location, else of the newest
// recent launch, else Claude Code.
std::uint8_t recent_agent_kind(const std::vector<stores::RecentLocation>& locations,
                               const std::vector<stores::RecentLaunch>& launches);

}  // namespace velbrin::panes
