/*
 * Checks how probe panes are laid out in a dock tree, how a pane's tab is found in a group, and
 * which surface generations count as stale. The layout tests build a small tree, run
 * arrange_probe_panes on it and compare the text that shape makes of the result, so group order,
 * tab order, active tab and focus are all held to one string. The lookup tests ask group_tab_index
 * about live, split and removed groups. The generation test needs no tree and runs from a table.
 */
#include <gtest/gtest.h>

#include <string>

#include "native_surface/probe_panes.h"
#include "native_surface/stale_generations.h"

namespace velbrin::native_surface {
namespace {

using dock::NodeId;
using dock::PaneId;

// Groups in display order: "[1 2*]! [3]" (active tab starred, focused group marked).
std::string shape(const dock::DockTree& tree) {
  std::string text;
  for (const NodeId group : tree.all_leaves()) {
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
    // Pane 9 is there beforehand, so the expected "[1* 9]" also shows that pane 1 goes in front of
    // it and becomes the active tab.
    tree.insert_tab(tree.root, 0, PaneId{9});
    arrange_probe_panes(tree, PaneId{1}, c.second, c.third);
    EXPECT_EQ(shape(tree), c.shape);
  }
}

TEST(ArrangeProbePanes, ASplitRootPlacesNotTheFirstPane) {
  dock::DockTree tree = dock::new_dock_tree();
  tree.insert_tab(tree.root, 0, PaneId{7});
  tree.split_group(tree.root, dock::SplitDirection::Down, PaneId{8});
  ASSERT_EQ(shape(tree), "[7*] [8*]!");
  // The root is a split by now and holds no tabs, so pane 1 is left out, while pane 2 still gets a
  // focused group of its own at the end.
  arrange_probe_panes(tree, PaneId{1}, PaneId{2}, std::nullopt);
  EXPECT_EQ(shape(tree), "[7*] [8*] [2*]!");
}

TEST(GroupTabIndex, FindsTheFirstTabOfThePane) {
  dock::DockTree tree = dock::new_dock_tree();
  const NodeId group = tree.root;
  // Index 9 lies past the end each time, yet pane 4 is found at 0 and pane 5 at 1, so such inserts
  // append. Pane 4 goes in twice to make the first match matter.
  for (std::uint64_t pane : {4u, 5u, 4u}) tree.insert_tab(group, 9, PaneId{pane});
  EXPECT_EQ(group_tab_index(tree, group, PaneId{4}), 0u);
  EXPECT_EQ(group_tab_index(tree, group, PaneId{5}), 1u);
  EXPECT_EQ(group_tab_index(tree, group, PaneId{6}), std::nullopt);
  tree.split_group(group, dock::SplitDirection::Right, PaneId{6});
  EXPECT_EQ(group_tab_index(tree, tree.root, PaneId{6}), std::nullopt);  // the root is a split now
}

TEST(GroupTabIndex, ATombstoneIsABrokenInvariant) {
  dock::DockTree tree = dock::new_dock_tree();
  tree.insert_tab(tree.root, 0, PaneId{1});
  const NodeId right = *tree.split_group(tree.root, dock::SplitDirection::Right, PaneId{2});
  // Taking the group's sole tab empties its slot but keeps the slot in the vector, so the old id
  // stays in range and names nothing.
  tree.remove_tab(right, 0);
  ASSERT_LT(right.value, tree.slots.size());
  ASSERT_FALSE(tree.slots[right.value].has_value());
  EXPECT_THROW(group_tab_index(tree, right, PaneId{2}), dock::DockInvariantError);
}

TEST(StaleGenerationIds, AllOrAllButTheNewest) {
  struct Case {
    std::vector<SurfaceGeneration> surfaces;
    bool all_but_newest;
    std::vector<std::uint64_t> ids;
  };
  const Case cases[] = {
      {{}, false, {}},
      {{}, true, {}},
      {{{1, 5}, {2, 7}, {3, 7}}, false, {1, 2, 3}},
      // The last of the highest generation is the newest.
      {{{1, 5}, {2, 7}, {3, 7}}, true, {1, 2}},
      {{{4, 9}, {1, 2}}, true, {1}},
      // An exact copy of the newest pair is the newest too.
      {{{3, 7}, {1, 5}, {3, 7}}, true, {1}},
      {{{6, 0}}, true, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(stale_generation_ids(c.surfaces, c.all_but_newest), c.ids);
}

}  // namespace
}  // namespace velbrin::native_surface
