#pragma once

// A window's dock area: every tab group as its pane chrome, every split as a row or column of
// its children sized as the dock layout gives them, with a 4-unit divider between neighbours.

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/view_element.h"
#include "dock/geometry.h"
#include "dock/tree.h"
#include "workspace/dock_messages.h"
#include "workspace/state.h"

namespace velbrin::view {

inline constexpr float kDividerThickness = 4;

struct DockContext {
  const app::PanesState& panes;
  const app::AgentsState& agents;
  const app::LookState& look;
  const app::WorkspaceState& workspace;
  const app::InputClaimsState& claims;
  app::WindowId id;
  const app::WindowState& window;
  std::optional<dock::NodeId> focused;  // the group drawn as focused
  std::size_t group_count = 0;
  const dock::DockLayout& layout;  // the window's dock area laid out, which the view's shares follow
};

AppElement dock_view(const DockContext& context, dock::NodeId node);

// A divider between two children of a split; pressing it starts a divider drag.
AppElement dock_divider(dock::SplitAxis axis, app::SplitDividerPressed message);

// The window's dock area from the tree's root, drawing the tree's focused group as focused.
AppElement window_dock_view(const app::PanesState& panes, const app::AgentsState& agents,
                            const app::LookState& look, const app::WorkspaceState& workspace,
                            const app::InputClaimsState& claims, app::WindowId id,
                            const app::WindowState& window);

}  // namespace velbrin::view
