/*
 * Drains one dock tree into a group of another and compares the results as text. Each tree is
 * built by tree_from, dock_back_group picks the receiving group, and move_all_panes takes that
 * group's identifier, so the choice has to come before the move. Afterwards both trees go through
 * invariant_faults.
 */
#include "dock/dock_back.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dock_printer.h"

namespace velbrin::dock {
namespace {

TEST(DockBack, EveryPaneMovesToTheEndOfTheReceivingGroupInOneStep) {
  struct Case {
    const char* name;
    const char* source;
    const char* target;
    std::optional<std::size_t> focused_leaf;  // index into the target's leaves; none: no focus
    const char* target_after;
    std::vector<std::uint64_t> moved;
  };
  const Case cases[] = {
      {"two source groups into the focused group",
       "Row(1 [1 2*], 1 [3])",
       "Row(1 [7], 1 [8*])",
       1,
       "0:Row(1 1:[7*], 1 2:[8 1 2 3*])",
       {1, 2, 3}},
      {"nested source splits go depth first",
       "Col(1 Row(1 [4], 1 [5 6]), 1 [1])",
       "[7*]",
       0,
       "0:[7 4 5 6 1*]",
       {4, 5, 6, 1}},
      {"without a focused group the first group takes them",
       "[3 2]",
       "Row(1 Col(1 [7], 1 [9]), 1 [8*])",
       std::nullopt,
       "0:Row(1 1:Col(1 2:[7 3 2*], 1 3:[9*]), 1 4:[8*])",
       {3, 2}},
      {"an empty source moves nothing", "[]", "Row(1 [7*], 1 [8])", 1, "0:Row(1 1:[7*], 1 2:[8*])", {}},
  };
  for (const Case& c : cases) {
    DockTree source = tree_from(c.source);
    DockTree target = tree_from(c.target);
    // Positions in leaf order let a case name a group without its node id: in the nested target,
    // index 0 is [7], which has id 2.
    const std::vector<NodeId> leaves = target.all_leaves();
    // Replaces any focus tree_from has set, so the case without an index really runs with none.
    target.focused = c.focused_leaf ? std::optional(leaves[*c.focused_leaf]) : std::nullopt;
    const std::optional<NodeId> group = dock_back_group(target);
    ASSERT_TRUE(group) << c.name;
    EXPECT_EQ(*group, leaves[c.focused_leaf.value_or(0)]) << c.name;

    std::vector<PaneId> expected;
    for (const std::uint64_t id : c.moved) expected.push_back(PaneId{id});
    EXPECT_EQ(move_all_panes(source, target, *group), expected) << c.name;
    EXPECT_EQ(tree_text(target), c.target_after) << c.name;
    if (!expected.empty()) {
      EXPECT_EQ(target.focused, group) << c.name;
    }
    // A drained source keeps its root, which ends up as a single group with no panes, even if it
    // was a split before.
    EXPECT_TRUE(source.all_leaves().size() == 1 && source.tabs_of(source.root)->panes.empty())
        << c.name << ": " << tree_text(source);
    EXPECT_EQ(invariant_faults(source), "") << c.name;
    EXPECT_EQ(invariant_faults(target), "") << c.name;
  }
}

TEST(DockBack, AFocusOnAGroupThatWentAwayFallsBackToTheFirstGroup) {
  DockTree target = tree_from("Row(1 [7], 1 [8])");
  // Taken before the removal, as the group is no longer among the leaves afterwards.
  const NodeId second = target.all_leaves()[1];
  target.remove_tab(second, 0);
  target.focused = second;
  EXPECT_EQ(dock_back_group(target), target.all_leaves().front());
}

TEST(DockBack, AGroupThatIsNotInTheTargetTakesNothing) {
  DockTree source = tree_from("[1]");
  DockTree target = tree_from("Row(1 [7], 1 [8])");
  EXPECT_TRUE(move_all_panes(source, target, target.root).empty()) << "the root here is a split";
  // Refusing must not take panes out of the source first, or pane 1 would end up in neither tree.
  EXPECT_EQ(tree_text(source), "0:[1*]");
}

}  // namespace
}  // namespace velbrin::dock
