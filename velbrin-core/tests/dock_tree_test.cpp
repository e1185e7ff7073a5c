/*
 * Checks how a dock tree is built, edited and queried by comparing its printed text, its focus and
 * the returned values with expected ones. Most tests parse a start tree with `tree_from`, make one
 * or more calls on it and read the result back through `tree_text`; many also ask
 * `invariant_faults` whether the tree is still sound. Node ids are slot indexes, handed out parent
 * first and then child by child when a tree is built, so the numbers in the expected texts depend
 * on build order and on which freed slots are reused.
 */
#include "dock/tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dock_printer.h"

namespace velbrin::dock {
namespace {

NodeId node(std::uint64_t id) { return NodeId{id}; }
PaneId pane(std::uint64_t id) { return PaneId{id}; }

TEST(DockTree, NewTreeIsOneFocusedEmptyGroup) {
  const DockTree tree = new_dock_tree();
  EXPECT_EQ(tree_text(tree), "0:[]");
  EXPECT_EQ(tree.focused, node(0));
  EXPECT_EQ(tree.slots.size(), 1u);
  // One slot is in use, but the vector already has room for eight, so the first few splits need no
  // reallocation.
  EXPECT_GE(tree.slots.capacity(), 8u);
}

TEST(DockTree, BuildTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    LayoutNode layout;
    const char* shape;
    std::uint64_t focused;
  };
  using L = LayoutNode;
  const auto tabs = [](std::size_t active, std::vector<PaneId> panes) {
    return L{L::Tabs{active, std::move(panes)}};
  };
  std::vector<Case> cases;
  // Index 7 is past the three panes and becomes 2, the last one. In the next case no pane exists
  // to be active, so index 4 leaves no star in the text.
  cases.push_back({"active clamped", tabs(7, {pane(1), pane(2), pane(3)}), "0:[1 2 3*]", 0});
  cases.push_back({"empty group", tabs(4, {}), "0:[]", 0});
  // The split is never stored: its only group takes slot 0, and the weight 5 goes away with the
  // split.
  cases.push_back({"single child split is skipped", L{L::Split{SplitAxis::Row, {{5.0f, tabs(0, {pane(9)})}}}},
                   "0:[9*]", 0});
  cases.push_back({"child-less split is an empty group", L{L::Split{SplitAxis::Col, {}}}, "0:[]", 0});
  // A negative weight and a NaN both come out as 0, and the groups under them are still built. The
  // root is a split here, so the focus goes to its first group, node 1.
  cases.push_back(
      {"bad weights become 0",
       L{L::Split{SplitAxis::Row, {{-2.0f, tabs(0, {pane(1)})}, {nan, tabs(1, {pane(2), pane(3)})}}}},
       "0:Row(0 1:[1*], 0 2:[2 3*])", 1});
  // The outer Col takes slot 0 and the Row slot 1 before the Row's groups take 2 and 3; the last
  // group gets 4. The first leaf in that order is node 2.
  cases.push_back(
      {"split takes its slot before its descendants; first leaf focused",
       L{L::Split{
           SplitAxis::Col,
           {{1.0f, L{L::Split{SplitAxis::Row, {{2.0f, tabs(0, {pane(1)})}, {1.0f, tabs(0, {pane(2)})}}}}},
            {3.0f, tabs(0, {pane(3)})}}}},
       "0:Col(1 1:Row(2 2:[1*], 1 3:[2*]), 3 4:[3*])", 2});
  // The group that replaces the inner Col keeps the weight 1 the Col had in the Row, not the 7 it
  // had inside the Col.
  cases.push_back({"nested single-child split takes the parent's place",
                   L{L::Split{SplitAxis::Row,
                              {{1.0f, L{L::Split{SplitAxis::Col, {{7.0f, tabs(0, {pane(1)})}}}}},
                               {1.0f, tabs(0, {pane(2)})}}}},
                   "0:Row(1 1:[1*], 1 2:[2*])", 1});

  // The loop variable cannot be const, because each layout is moved into the build.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DockTree tree = build_dock_tree(std::move(c.layout));
    EXPECT_EQ(tree_text(tree), c.shape);
    EXPECT_EQ(tree.focused, node(c.focused));
    EXPECT_EQ(invariant_faults(tree), "");
  }
}

TEST(DockTree, InsertTab) {
  DockTree tree = tree_from("Row(1 [1 2*], 1 [3])");
  EXPECT_EQ(tree.focused, node(1));
  EXPECT_EQ(tree.insert_tab(node(2), 99, pane(4)), 1u);  // past the end: appends
  EXPECT_EQ(tree_text(tree), "0:Row(1 1:[1 2*], 1 2:[3 4*])");
  EXPECT_EQ(tree.focused, node(2));
  // Inserting at 0 shifts panes 1 and 2 right, makes the new pane active and pulls the focus back
  // from group 2.
  EXPECT_EQ(tree.insert_tab(node(1), 0, pane(5)), 0u);
  EXPECT_EQ(tree_text(tree), "0:Row(1 1:[5* 1 2], 1 2:[3 4*])");
  EXPECT_EQ(tree.focused, node(1));

  // A refused insert must change nothing, so the whole tree is compared with this copy.
  const DockTree before = tree;
  EXPECT_EQ(tree.insert_tab(node(0), 0, pane(6)), std::nullopt);  // a split
  EXPECT_EQ(tree, before);
}

// The active index has to follow the pane and not the position: removing index 0 from "[1 2 3*]"
// lowers the active index from 2 to 1, so pane 3 stays active.
TEST(DockTree, RemoveTabKeepsTheRightTabActive) {
  struct Case {
    const char* start;
    std::size_t index;
    std::uint64_t removed;
    const char* after;
  };
  const Case cases[] = {
      {"[1 2 3*]", 0, 1, "0:[2 3*]"},  // left of the active one: same pane stays active
      {"[1 2 3*]", 2, 3, "0:[1 2*]"},  // the active last tab: the new last tab
      {"[1 2* 3]", 1, 2, "0:[1 3*]"},  // the active tab: the one that moved into its place
      {"[1* 2 3]", 2, 3, "0:[1* 2]"}, {"[1 2* 3]", 2, 3, "0:[1 2*]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    DockTree tree = tree_from(c.start);
    EXPECT_EQ(tree.remove_tab(node(0), c.index), pane(c.removed));
    EXPECT_EQ(tree_text(tree), c.after);
  }
}

TEST(DockTree, RemoveRefusals) {
  DockTree tree = tree_from("Row(1 [1], 1 [2])");
  const DockTree before = tree;
  EXPECT_EQ(tree.remove_tab(node(0), 0), std::nullopt);  // a split
  EXPECT_EQ(tree.remove_tab(node(1), 1), std::nullopt);  // past the last tab
  EXPECT_EQ(tree, before);
}

TEST(DockTree, RemovingTheOnlyTabOfTheRootLeavesAnEmptyFocusedRoot) {
  DockTree tree = tree_from("[4*]");
  // The focus is cleared first, so the check below shows that the removal itself sets it to the
  // root.
  tree.focused.reset();
  EXPECT_EQ(tree.remove_tab(node(0), 0), pane(4));
  EXPECT_EQ(tree_text(tree), "0:[]");
  EXPECT_EQ(tree.focused, node(0));
  EXPECT_EQ(tree.slots.size(), 1u);
}

TEST(DockTree, EmptiedGroupCollapsesItsSplit) {
  // The other group becomes the root; both freed slots are reused lowest first.
  DockTree tree = tree_from("Row(1 [1], 1 [2])");
  // Group 1 is now empty and the Row would have one child left, so both go. Group 2 keeps its id
  // on becoming the root, and ids held for it stay valid.
  EXPECT_EQ(tree.remove_tab(node(1), 0), pane(1));
  EXPECT_EQ(tree_text(tree), "2:[2*]");
  EXPECT_EQ(tree.root, node(2));
  EXPECT_EQ(tree.focused, node(2));
  // Freed slots stay in the vector as empty optionals; erasing them would shift the ids of the
  // nodes behind them.
  EXPECT_FALSE(tree.slots[0].has_value());
  EXPECT_FALSE(tree.slots[1].has_value());
  EXPECT_EQ(invariant_faults(tree), "");

  // The new group is given its slot before the split that will hold it, so the group gets 0 and
  // the split gets 1.
  EXPECT_EQ(tree.split_group(node(2), SplitDirection::Right, pane(3)), node(0));
  EXPECT_EQ(tree_text(tree), "1:Row(1 2:[2*], 1 0:[3*])");
  EXPECT_EQ(invariant_faults(tree), "");
}

TEST(DockTree, CollapsedChildInheritsTheSplitsWeightAndTakesTheFocus) {
  DockTree tree = tree_from("Row(3 [1], 5 Col(1 [2], 1 [3]))");
  ASSERT_EQ(tree_text(tree), "0:Row(3 1:[1*], 5 2:Col(1 3:[2*], 1 4:[3*]))");
  // The group about to close holds the focus, so the removal has to find a new place for it.
  tree.focused = node(4);
  // Col 2 is left with group 3 alone, which moves up into the Row with the Col's weight 5 instead
  // of its own 1.
  EXPECT_EQ(tree.remove_tab(node(4), 0), pane(3));
  EXPECT_EQ(tree_text(tree), "0:Row(3 1:[1*], 5 3:[2*])");
  EXPECT_EQ(tree.focused, node(3));  // the neighbour, not the first group of the tree
  EXPECT_EQ(invariant_faults(tree), "");
}

TEST(DockTree, AClosedGroupsShareAndFocusGoToTheSiblingThatTakesItsSpace) {
  struct Case {
    const char* start;
    std::uint64_t group;
    const char* after;
    std::uint64_t focused;
  };
  // The closed group's weight is added to one sibling and the others keep theirs: closing group 2
  // gives 1 + 2 = 3 to group 1, and closing group 3 gives 2 + 3 = 5 to group 2. When the sibling
  // is a split, the split's own weight grows and those inside it do not change.
  const Case cases[] = {
      // The sibling before the gap grows; inside a split, its group nearest the gap.
      {"Row(1 [1], 2 [2], 3 [3])", 2, "0:Row(3 1:[1*], 3 3:[3*])", 1},
      {"Row(1 [1], 2 [2], 3 [3])", 3, "0:Row(1 1:[1*], 5 2:[2*])", 2},
      {"Row(1 Col(1 [1], 1 [2]), 2 [3], 3 [4])", 4, "0:Row(3 1:Col(1 2:[1*], 1 3:[2*]), 3 5:[4*])", 3},
      // The first child closed: the one after it grows, entered at its first group.
      {"Row(1 [1], 2 [2], 3 [3])", 1, "0:Row(3 2:[2*], 3 3:[3*])", 2},
      {"Row(1 [1], 2 Col(1 [2], 1 [3]), 3 [4])", 1, "0:Row(3 2:Col(1 3:[2*], 1 4:[3*]), 3 5:[4*])", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " closing group " << c.group);
    DockTree tree = tree_from(c.start);
    tree.focused = node(c.group);
    // Stops the case here on a refusal, since the checks below describe the tree after the group
    // is gone.
    ASSERT_TRUE(tree.remove_tab(node(c.group), 0));
    EXPECT_EQ(tree_text(tree), c.after);
    EXPECT_EQ(tree.focused, node(c.focused));
    EXPECT_EQ(invariant_faults(tree), "");
  }
}

// Each round halves group 2's weight to 0.5 and closing the new group gives the other 0.5 back, so
// the weight returns to exactly 1 and no drift builds up over the 20 rounds.
TEST(DockTree, SplittingAndClosingAgainAndAgainKeepsTheGroupsThatStay) {
  DockTree tree = tree_from("Row(1 [1], 1 [2])");
  for (std::uint64_t round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::optional<NodeId> added = tree.split_group(node(2), SplitDirection::Right, pane(10 + round));
    ASSERT_TRUE(added);
    ASSERT_TRUE(tree.remove_tab(*added, 0));
    EXPECT_EQ(tree_text(tree), "0:Row(1 1:[1*], 1 2:[2*])");
    EXPECT_EQ(tree.focused, node(2));
  }
}

TEST(DockTree, SameAxisNestedSplitsAreNotMerged) {
  DockTree tree = tree_from("Row(1 [1], 1 Row(1 [2], 1 Col(1 [3], 1 [4])))");
  // Col 4 collapses and group 6 takes its place in Row 2. Row 2 stays a child of Row 0 although
  // both run along the same axis.
  EXPECT_EQ(tree.remove_tab(node(5), 0), pane(3));
  EXPECT_EQ(tree_text(tree), "0:Row(1 1:[1*], 1 2:Row(1 3:[2*], 1 6:[4*]))");
  EXPECT_EQ(invariant_faults(tree), "");
}

TEST(DockTree, SplitGroupTable) {
  struct Case {
    const char* start;
    std::uint64_t target;
    SplitDirection direction;
    std::optional<std::uint64_t> result;
    const char* after;
  };
  // Right and Down put the new group after the target, Left and Up before it. Across the parent's
  // axis, the new split takes over the target's weight, such as 2, and its two children start at 1
  // each. The group is numbered before the split, hence 3 and 4, or 1 and 2 under a lone root. The
  // empty root returns its own id, as no node is added.
  const Case cases[] = {
      // Same axis as the parent: the new group shares the target's weight.
      {"Row(1 [1], 1 [2])", 1, SplitDirection::Right, 3, "0:Row(0.5 1:[1*], 0.5 3:[9*], 1 2:[2*])"},
      {"Row(1 [1], 1 [2])", 2, SplitDirection::Left, 3, "0:Row(1 1:[1*], 0.5 3:[9*], 0.5 2:[2*])"},
      // The other axis: a new split takes the target's place and weight.
      {"Row(1 [1], 1 [2])", 1, SplitDirection::Down, 3, "0:Row(1 4:Col(1 1:[1*], 1 3:[9*]), 1 2:[2*])"},
      {"Row(2 [1], 1 [2])", 1, SplitDirection::Up, 3, "0:Row(2 4:Col(1 3:[9*], 1 1:[1*]), 1 2:[2*])"},
      // The root group: the new split becomes the root.
      {"[1]", 0, SplitDirection::Right, 1, "2:Row(1 0:[1*], 1 1:[9*])"},
      {"[1]", 0, SplitDirection::Up, 1, "2:Col(1 1:[9*], 1 0:[1*])"},
      // The empty root takes the pane itself.
      {"[]", 0, SplitDirection::Down, 0, "0:[9*]"},
      // A split is not a target.
      {"Row(1 [1], 1 [2])", 0, SplitDirection::Right, std::nullopt, "0:Row(1 1:[1*], 1 2:[2*])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " target " << c.target);
    DockTree tree = tree_from(c.start);
    const std::optional<NodeId> before_focus = tree.focused;
    const auto result = tree.split_group(node(c.target), c.direction, pane(9));
    EXPECT_EQ(result ? std::optional(result->value) : std::nullopt, c.result);
    EXPECT_EQ(tree_text(tree), c.after);
    // A successful split focuses the group that received the pane; a refused one leaves the focus
    // where it was.
    EXPECT_EQ(tree.focused, result ? result : before_focus);
    EXPECT_EQ(invariant_faults(tree), "");
  }
}

TEST(DockTree, SetActiveTab) {
  DockTree tree = tree_from("Row(1 [1 2 3], 1 [])");
  // The focus is put on the other group to show that choosing a tab does not move it.
  tree.focused = node(2);
  // Index 9 is clamped to 2, the last of the three tabs.
  tree.set_active_tab(node(1), 9);
  EXPECT_EQ(tree_text(tree), "0:Row(1 1:[1 2 3*], 1 2:[])");
  tree.set_active_tab(node(1), 1);
  // An empty group has no tab to choose and node 0 is a split, so this call and the next change
  // nothing.
  tree.set_active_tab(node(2), 3);
  tree.set_active_tab(node(0), 0);
  EXPECT_EQ(tree_text(tree), "0:Row(1 1:[1 2* 3], 1 2:[])");
  EXPECT_EQ(tree.focused, node(2));
}

TEST(DockTree, QueriesAndLeaves) {
  const DockTree tree = tree_from("Col(1 Row(1 [1 2*], 1 []), 1 [3])");
  // Leaves come in reading order, first child first, and the empty group 3 is listed as well.
  EXPECT_EQ(tree.all_leaves(), (std::vector{node(2), node(3), node(4)}));
  std::vector<NodeId> under;
  tree.leaves_under(node(1), under);
  EXPECT_EQ(under, (std::vector{node(2), node(3)}));

  const auto tabs = tree.tabs_of(node(2));
  ASSERT_TRUE(tabs);
  EXPECT_EQ(std::vector(tabs->panes.begin(), tabs->panes.end()), (std::vector{pane(1), pane(2)}));
  EXPECT_EQ(tabs->active, 1u);
  EXPECT_FALSE(tree.tabs_of(node(1)));
  EXPECT_EQ(tree.find_pane(pane(2)), (PanePlace{node(2), 1}));
  EXPECT_EQ(tree.find_pane(pane(7)), std::nullopt);

  std::unordered_set<PaneId> visible;
  add_active_panes(tree, visible);
  EXPECT_EQ(visible, (std::unordered_set{pane(2), pane(3)}));  // the empty group adds nothing
}

TEST(DockTree, HeldIdentifiersAreCheckedBeforeUse) {
  DockTree tree = tree_from("Row(1 [1], 1 [2])");
  tree.remove_tab(node(1), 0);
  EXPECT_FALSE(tree.holds_group(node(0)));   // freed
  EXPECT_FALSE(tree.holds_group(node(40)));  // never existed
  EXPECT_TRUE(tree.holds_group(node(2)));
  // Slot 0 is in use in this fresh tree but holds a split, so being occupied is not enough.
  EXPECT_FALSE(tree_from("Row(1 [1], 1 [2])").holds_group(node(0)));  // a split
}

TEST(DockTree, BrokenIdentifiersStop) {
  DockTree tree = tree_from("Row(1 [1], 1 [2])");
  tree.remove_tab(node(1), 0);
  try {
    // Unlike a split, which is refused with an empty result, a freed slot makes the call throw.
    tree.insert_tab(node(1), 0, pane(3));
    FAIL() << "a free slot was used";
  } catch (const DockInvariantError& error) {
    EXPECT_STREQ(error.what(), "node id refers to a tombstone slot");
  }
  // The three nodes use slots 0 to 2, so id 3 lies outside the vector and fails with a different
  // exception than a freed slot.
  EXPECT_THROW(tree.tabs_of(node(3)), std::out_of_range);
}

}  // namespace
}  // namespace velbrin::dock
