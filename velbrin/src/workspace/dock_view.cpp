#include "workspace/dock_view.h"

#include "dock/geometry.h"
#include "panes/pane_chrome.h"
#include "workspace/dock_area.h"
#include "workspace/dock_messages.h"

namespace velbrin::view {

AppElement dock_divider(dock::SplitAxis axis, app::SplitDividerPressed message) {
  const bool row = axis == dock::SplitAxis::Row;
  AppElement gap = ui::container(ui::space())
                       .width(row ? Length::fixed(kDividerThickness) : Length::fill())
                       .height(row ? Length::fill() : Length::fixed(kDividerThickness));
  const std::string id =
      "divider-" + std::to_string(message.split.value) + "-" + std::to_string(message.divider);
  return ui::mouse_area(std::move(gap))
      .interaction(row ? element::CursorShape::resize_horizontal : element::CursorShape::resize_vertical)
      .on_press(std::move(message))
      .id(id);
}

AppElement dock_view(const DockContext& context, dock::NodeId node) {
  const dock::DockTree& tree = context.window.dock;
  const dock::DockNode& value = tree.node_of(node);
  if (std::holds_alternative<dock::Tabs>(value)) {
    const GroupChrome chrome{.group = node,
                             .shows_focus = context.focused == node,
                             .group_count = context.group_count,
                             .strip = tab_strip_of(context.window, node)};
    return pane_chrome_view(context.panes, context.agents, context.look, context.workspace, context.claims,
                            context.id, context.window, chrome);
  }
  const auto& split = std::get<dock::Split>(value);
  const bool row = split.axis == dock::SplitAxis::Row;
  const std::vector<std::uint16_t> shares = dock::view_shares(tree, node, context.layout);
  const std::size_t count = std::min(split.children.size(), shares.size());
  std::vector<AppElement> children;
  for (std::size_t i = 0; i < count; ++i) {
    const Length along = Length::fill_portion(shares[i]);
    children.push_back(ui::container(dock_view(context, split.children[i]))
                           .width(row ? along : Length::fill())
                           .height(row ? Length::fill() : along));
    if (i + 1 < split.children.size())
      children.push_back(dock_divider(split.axis, app::SplitDividerPressed{context.id, node, i}));
  }
  AppElement sequence = row ? ui::row(std::move(children)) : ui::column(std::move(children));
  return std::move(sequence).width(Length::fill()).height(Length::fill());
}

AppElement window_dock_view(const app::PanesState& panes, const app::AgentsState& agents,
                            const app::LookState& look, const app::WorkspaceState& workspace,
                            const app::InputClaimsState& claims, app::WindowId id,
                            const app::WindowState& window) {
  refresh_tab_strips(window);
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

}  // namespace velbrin::view
