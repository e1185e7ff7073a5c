#pragma once

// A window's dock area: every tab group as its pane chrome, every split as a row or column of
// its children sized as the dock layout gives them, with a 4-unit divider between neighbours.

#include "agent_state/state.h"
#include "dock/geometry.h"
#include "dock/tree.h"
#include "runtime/input_claims_state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"
#include "workspace/dock_messages.h"

namespace velbrin::workspace {

inline constexpr float kDividerThickness = 4;

struct DockContext {
  const runtime::PanesState& panes;
  const agent_state::AgentsState& agents;
  const runtime::LookState& look;
  const runtime::WorkspaceState& workspace;
  const runtime::InputClaimsState& claims;
  runtime::WindowId id;
  const runtime::WindowState& window;
  std::optional<dock::NodeId> focused;  // the group drawn as focused
  std::size_t group_count = 0;
  const dock::DockLayout& layout;  // the window's dock area laid out, which the view's shares follow
};

runtime::AppElement dock_view(const DockContext& context, dock::NodeId node);

// A divider between two children of a split; pressing it starts a divider drag.
runtime::AppElement dock_divider(dock::SplitAxis axis, SplitDividerPressed message);

// The window's dock area from the tree's root, drawing the tree's focused group as focused.
runtime::AppElement window_dock_view(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                     const runtime::LookState& look, const runtime::WorkspaceState& workspace,
                                     const runtime::InputClaimsState& claims, runtime::WindowId id,
                                     const runtime::WindowState& window);

}  // namespace velbrin::workspace
