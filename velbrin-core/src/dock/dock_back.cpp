#include "dock/dock_back.h"

namespace velbrin::dock {
namespace {

std::optional<NodeId> first_group_with_panes(const DockTree& tree) {
  for (const NodeId group : tree.all_leaves())
    if (!tree.tabs_of(group)->panes.empty()) return group;
  return std::nullopt;
}

std::size_t pane_count(const DockTree& tree) {
  std::size_t count = 0;
  for (const NodeId group : tree.all_leaves()) count += tree.tabs_of(group)->panes.size();
  return count;
}

}  // namespace

std::optional<NodeId> dock_back_group(const DockTree& tree) {
  if (tree.focused && tree.holds_group(*tree.focused)) return tree.focused;
  std::vector<NodeId> groups;
  tree.leaves_under(tree.root, groups);
  if (groups.empty()) return std::nullopt;
  return groups.front();
}

std::vector<PaneId> move_all_panes(DockTree& source, DockTree& target, NodeId group) {
  std::vector<PaneId> moved;
  if (!target.holds_group(group)) return moved;
  // Bounded by the count taken first, so a tree that kept a pane could never loop.
  for (std::size_t left = pane_count(source); left > 0; --left) {
    const std::optional<NodeId> from = first_group_with_panes(source);
    if (!from) break;
    const std::optional<PaneId> pane = source.remove_tab(*from, 0);
    if (!pane) break;
    target.insert_tab(group, target.tabs_of(group)->panes.size(), *pane);
    moved.push_back(*pane);
  }
  return moved;
}

}  // namespace velbrin::dock
