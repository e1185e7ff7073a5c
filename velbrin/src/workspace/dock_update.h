#pragma once

// The update of the dock family: tabs and groups pressed, dragged and closed, new tabs, the side
// panel's splitter, and the dock-back of a detached window.

#include <filesystem>
#include <functional>
#include <optional>

#include "agent_state/state.h"
#include "panes/pane_grids.h"
#include "panes/pane_lifecycle.h"
#include "runtime/dock_back.h"
#include "runtime/input_claims_state.h"
#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/window_on_top.h"
#include "runtime/workspace_state.h"
#include "workspace/dock_messages.h"

namespace velbrin::workspace {

// What the family takes from the update besides the slices.
struct DockFamilyContext {
  // Asked for only by the arms that start or end sessions: building it looks up the user's shell.
  std::function<panes::PaneLifecycle&()> lifecycle;
  std::optional<std::filesystem::path> config_dir;
  // Whether the primary mouse button is held right now.
  std::function<bool()> button_down;
  // The windows' content, on which a changed dock lays the grids out again.
  panes::WindowContentView content;
  // Moves a detached window's panes back into the main window.
  runtime::DockBack dock_back;
  // Which window the user sees at a screen point; none: the window system is not asked.
  runtime::WindowOnTopQuery window_on_top;
};

runtime::Task update_dock(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                          runtime::InputClaimsState& claims, agent_state::AgentsState& agents,
                          runtime::FamilyMessage<DockMessages>& message, const DockFamilyContext& context);

}  // namespace velbrin::workspace
