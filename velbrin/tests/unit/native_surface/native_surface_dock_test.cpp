/*
 * Checks which groups, active tabs and focus arrange_probe_panes leaves behind for one, two or
 * three panes, by comparing a dock tree written out as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "native_surface/probe_panes.h"

namespace velbrin::native_surface {
namespace {

using dock::NodeId;
using dock::PaneId;

// Groups in display order: "[1 2*]! [3]" (active tab starred, focused group marked).
std::string shape(const dock::DockTree& tree) {
  std::string text;
  for (const NodeId group : tree.all_leaves()) {
    // Dereferenced unchecked below, which holds because all_leaves yields tab groups.
    const auto tabs = tree.tabs_of(group);
    text += text.empty() ? "[" : " [";
    for (std::size_t i = 0; i < tabs->panes.size(); ++i)
      text += (i ? " " : "") + std::to_string(tabs->panes[i].value) + (i == tabs->active ? "*" : "");
    text += tree.focused == group ? "]!" : "]";
  }
  return text;
}

TEST(ArrangeProbePanes, PlacesOneTwoOrThreePanes) {
  struct Case {
    std::optional<PaneId> second, third;
    std::string shape;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "[1* 9]!"},
      {PaneId{2}, std::nullopt, "[1* 9] [2*]!"},
      {PaneId{2}, PaneId{3}, "[1* 9] [2 3*]!"},
  };
  for (const Case& c : cases) {
    dock::DockTree tree = dock::new_dock_tree();
    // Pane 9 is there beforehand, so the result shows that pane 1 goes in front of it and becomes
    // active. With panes 2 and 3 a second group follows, in which 3 is added after 2 and ends up
    // active: "[1* 9] [2 3*]!".
    tree.insert_tab(tree.root, 0, PaneId{9});
    arrange_probe_panes(tree, PaneId{1}, c.second, c.third);
    EXPECT_EQ(shape(tree), c.shape);
  }
}

// Once the root is split it is no longer a group that can take a tab, so pane 1 appears nowhere.
// Pane 2 still gets its own focused group at the end.
TEST(ArrangeProbePanes, ASplitRootPlacesNotTheFirstPane) {
  dock::DockTree tree = dock::new_dock_tree();
  tree.insert_tab(tree.root, 0, PaneId{7});
  tree.split_group(tree.root, dock::SplitDirection::Down, PaneId{8});
  ASSERT_EQ(shape(tree), "[7*] [8*]!");
  arrange_probe_panes(tree, PaneId{1}, PaneId{2}, std::nullopt);
  EXPECT_EQ(shape(tree), "[7*] [8*] [2*]!");
}

}  // namespace
}  // namespace velbrin::native_surface
