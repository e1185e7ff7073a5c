/*
 * Builds the elements of a window's dock area by recursion over its dock tree. window_dock_view
 * refreshes the tab strips, computes the layout once and bundles it with the borrowed state in a
 * DockContext. dock_view then walks down from the root, turning a Tabs node into pane chrome and a
 * Split into a row or column with dividers. The splits take their shares from that one layout, so
 * nested levels agree with each other.
 */
#include "workspace/dock_view.h"

#include "dock/geometry.h"
#include "panes/pane_chrome.h"
#include "workspace/dock_area.h"
#include "workspace/dock_messages.h"

namespace velbrin::workspace {

runtime::AppElement dock_divider(dock::SplitAxis axis, SplitDividerPressed message) {
  // A Row split has its children side by side, so its divider is a thin upright bar with a fixed
  // width and a horizontal resize cursor; for Col the two lengths swap.
  const bool row = axis == dock::SplitAxis::Row;
  runtime::AppElement gap =
      runtime::ui::container(runtime::ui::space())
          .width(row ? element::Length::fixed(kDividerThickness) : element::Length::fill())
          .height(row ? element::Length::fill() : element::Length::fixed(kDividerThickness));
  // Divider 1 of split 7 gets the id divider-7-1. The id is built before the message is moved into
  // on_press.
  const std::string id =
      "divider-" + std::to_string(message.split.value) + "-" + std::to_string(message.divider);
  return runtime::ui::mouse_area(std::move(gap))
      .interaction(row ? element::CursorShape::resize_horizontal : element::CursorShape::resize_vertical)
      .on_press(std::move(message))
      .id(id);
}

runtime::AppElement dock_view(const DockContext& context, dock::NodeId node) {
  const dock::DockTree& tree = context.window.dock;
  const dock::DockNode& value = tree.node_of(node);
  if (std::holds_alternative<dock::Tabs>(value)) {
    const panes::GroupChrome chrome{.group = node,
                                    .shows_focus = context.focused == node,
                                    .group_count = context.group_count,
                                    .strip = panes::tab_strip_of(context.window, node)};
    return panes::pane_chrome_view(context.panes, context.agents, context.look, context.workspace,
                                   context.claims, context.id, context.window, chrome);
  }
  const auto& split = std::get<dock::Split>(value);
  const bool row = split.axis == dock::SplitAxis::Row;
  const std::vector<std::uint16_t> shares = dock::view_shares(tree, node, context.layout);
  // The smaller count bounds the loop, so shares[i] stays in range even when the layout gives
  // fewer shares than there are children.
  const std::size_t count = std::min(split.children.size(), shares.size());
  std::vector<runtime::AppElement> children;
  for (std::size_t i = 0; i < count; ++i) {
    const element::Length along = element::Length::fill_portion(shares[i]);
    children.push_back(runtime::ui::container(dock_view(context, split.children[i]))
                           .width(row ? along : element::Length::fill())
                           .height(row ? element::Length::fill() : along));
    // A divider carries the index of the child before it: three children with three shares give
    // dividers 0 and 1, and the last child has none after it.
    if (i + 1 < split.children.size())
      children.push_back(dock_divider(split.axis, SplitDividerPressed{context.id, node, i}));
  }
  runtime::AppElement sequence =
      row ? runtime::ui::row(std::move(children)) : runtime::ui::column(std::move(children));
  return std::move(sequence).width(element::Length::fill()).height(element::Length::fill());
}

runtime::AppElement window_dock_view(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                     const runtime::LookState& look, const runtime::WorkspaceState& workspace,
                                     const runtime::InputClaimsState& claims, runtime::WindowId id,
                                     const runtime::WindowState& window) {
  // This has to precede the walk, because dock_view reads each group's strip through tab_strip_of.
  panes::refresh_tab_strips(window);
  // The context refers to this local and does not copy it, so the context is valid only during
  // this call and must not be kept.
  const dock::DockLayout layout = dock::layout_tree(window.dock, dock_area_rect(window));
  const DockContext context{.panes = panes,
                            .agents = agents,
                            .look = look,
                            .workspace = workspace,
                            .claims = claims,
                            .id = id,
                            .window = window,
                            .focused = window.dock.focused,
                            .group_count = window.dock.all_leaves().size(),
                            .layout = layout};
  return dock_view(context, window.dock.root);
}

}  // namespace velbrin::workspace
