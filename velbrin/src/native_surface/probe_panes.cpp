#include "native_surface/probe_panes.h"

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

}  // namespace velbrin::native_surface
