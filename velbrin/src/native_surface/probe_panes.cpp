#include "native_surface/probe_panes.h"

#include <algorithm>

namespace velbrin::native_surface {

void arrange_probe_panes(dock::DockTree& tree, dock::PaneId first, std::optional<dock::PaneId> second,
                         std::optional<dock::PaneId> third) {
  if (std::holds_alternative<dock::Tabs>(tree.node_of(tree.root))) tree.insert_tab(tree.root, 0, first);
  if (second && tree.focused) tree.split_group(*tree.focused, dock::SplitDirection::Right, *second);
  if (third && tree.focused) {
    const dock::NodeId group = *tree.focused;
    tree.insert_tab(group, tree.tabs_of(group)->panes.size(), *third);
  }
}

std::optional<std::size_t> group_tab_index(const dock::DockTree& tree, dock::NodeId node, dock::PaneId pane) {
  const auto* tabs = std::get_if<dock::Tabs>(&tree.node_of(node));
  if (tabs == nullptr) return std::nullopt;
  const auto found = std::ranges::find(tabs->panes, pane);
  if (found == tabs->panes.end()) return std::nullopt;
  return static_cast<std::size_t>(found - tabs->panes.begin());
}

}  // namespace velbrin::native_surface
