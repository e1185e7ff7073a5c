#include "dock/geometry.h"

#include <gtest/gtest.h>

#include <limits>

#include "dock/layout_io.h"
#include "dock_printer.h"

namespace velbrin::dock {
namespace {

NodeId node(std::uint64_t id) { return NodeId{id}; }

std::vector<IntRect> group_rects(const DockLayout& layout) {
  std::vector<IntRect> rects;
  for (const LayoutGroup& group : layout.groups) rects.push_back(group.rect);
  return rects;
}

std::vector<IntRect> divider_rects(const DockLayout& layout) {
  std::vector<IntRect> rects;
  for (const LayoutDivider& divider : layout.dividers) rects.push_back(divider.rect);
  return rects;
}

TEST(DockGeometry, SaturatingRound) {
  EXPECT_EQ(saturating_round(2.5f), 3);
  EXPECT_EQ(saturating_round(-2.5f), -3);
  EXPECT_EQ(saturating_round(30.666f), 31);
  EXPECT_EQ(saturating_round(3e10f), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(saturating_round(-3e10f), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(saturating_round(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(DockGeometry, SplitShareTable) {
  struct Case {
    const char* tree;
    IntRect area;
    std::vector<IntRect> groups;
    std::vector<IntRect> dividers;
  };
  const Case cases[] = {
      {"Row(1 [1], 1 [2])",
       {10, 20, 1014, 300},
       {{10, 20, 510, 300}, {514, 20, 1014, 300}},
       {{510, 20, 514, 300}}},
      // Cumulative edges 31, 61, 92: sizes 31, 30, 31, no drift.
      {"Row(1 [1], 1 [2], 1 [3])",
       {0, 0, 100, 50},
       {{0, 0, 31, 50}, {35, 0, 65, 50}, {69, 0, 100, 50}},
       {{31, 0, 35, 50}, {65, 0, 69, 50}}},
      {"Col(1 [1], 3 [2])", {0, 0, 200, 404}, {{0, 0, 200, 100}, {0, 104, 200, 404}}, {{0, 100, 200, 104}}},
      // All weights 0, in less room than their least sides: equal parts, none left with nothing.
      {"Row(0 [1], 0 [2], 0 [3])",
       {0, 0, 100, 10},
       {{0, 0, 31, 10}, {35, 0, 65, 10}, {69, 0, 100, 10}},
       {{31, 0, 35, 10}, {65, 0, 69, 10}}},
      // With room for them, equal parts as well.
      {"Row(0 [1], 0 [2])", {0, 0, 1004, 10}, {{0, 0, 500, 10}, {504, 0, 1004, 10}}, {{500, 0, 504, 10}}},
      // Narrower than its gaps: children of zero size.
      {"Row(1 [1], 1 [2], 1 [3])",
       {0, 0, 8, 10},
       {{0, 0, 0, 10}, {4, 0, 4, 10}, {8, 0, 8, 10}},
       {{0, 0, 4, 10}, {4, 0, 8, 10}}},
      {"[1]", {5, 5, 50, 60}, {{5, 5, 50, 60}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const DockLayout layout = layout_tree(tree_from(c.tree), c.area);
    EXPECT_EQ(group_rects(layout), c.groups);
    EXPECT_EQ(divider_rects(layout), c.dividers);
  }
}

TEST(DockGeometry, LeastExtentAddsAlongItsAxisAndTakesTheLargestAcross) {
  const DockTree tree = tree_from("Row(1 [1], 1 Col(1 [2], 1 Row(1 [3], 1 [4])))");
  EXPECT_EQ(least_extent(tree, node(1), SplitAxis::Row), kMinGroupSide);
  EXPECT_EQ(least_extent(tree, node(0), SplitAxis::Row), 3 * kMinGroupSide + 2 * kDividerGap);
  EXPECT_EQ(least_extent(tree, node(0), SplitAxis::Col), 2 * kMinGroupSide + kDividerGap);
}

// However small a weight a split, a drag or a saved layout gives a child, it is laid out with
// its least extent while the split has room for it.
TEST(DockGeometry, AChildWithTooSmallAWeightGetsItsLeastExtent) {
  struct Case {
    const char* tree;
    IntRect area;
    std::vector<IntRect> groups;
  };
  const Case cases[] = {
      {"Row(1 [1], 0 [2])", {0, 0, 1004, 50}, {{0, 0, 936, 50}, {940, 0, 1004, 50}}},
      // The room it takes comes from the others by their weights.
      {"Row(1 [1], 0.001 [2], 1 [3])",
       {0, 0, 1008, 50},
       {{0, 0, 468, 50}, {472, 0, 536, 50}, {540, 0, 1008, 50}}},
      {"Col(0.0001 [1], 1 [2])", {0, 0, 50, 604}, {{0, 0, 50, 64}, {0, 68, 50, 604}}},
      // A split inside gets room for the least sides of its own children.
      {"Row(1 [1], 0.0001 Row(1 [2], 1 [3]))",
       {0, 0, 1004, 50},
       {{0, 0, 868, 50}, {872, 0, 936, 50}, {940, 0, 1004, 50}}},
      {"Row(1 [1], 0.0001 Col(1 [2], 1 [3]))",
       {0, 0, 1004, 404},
       {{0, 0, 936, 404}, {940, 0, 1004, 200}, {940, 204, 1004, 404}}},
      // Too little room for both least sides: they share it evenly.
      {"Row(1 [1], 0 [2])", {0, 0, 100, 50}, {{0, 0, 48, 50}, {52, 0, 100, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(group_rects(layout_tree(tree_from(c.tree), c.area)), c.groups);
  }
}

TEST(DockGeometry, SplittingOnAndOnLeavesEveryGroupUsableAndNothingSavedAsNoWeight) {
  DockTree tree = tree_from("Row(1 [1], 1 [2])");
  const IntRect area{0, 0, 1600, 900};
  for (std::uint64_t round = 0; round < 20; ++round) {
    ASSERT_TRUE(tree.focused);
    ASSERT_TRUE(tree.split_group(*tree.focused, SplitDirection::Right, PaneId{10 + round}));
  }
  for (const LayoutGroup& group : layout_tree(tree, area).groups) {
    SCOPED_TRACE(group.node.value);
    EXPECT_GE(group.rect.width(), kMinGroupSide - 1);
  }
  const DockTree saved = with_shown_weights(tree, area);
  for (const float weight : std::get<Split>(saved.node_of(saved.root)).weights)
    EXPECT_NE(format_layout_weight(weight), "0.0000");
  EXPECT_EQ(group_rects(layout_tree(saved, area)), group_rects(layout_tree(tree, area)))
      << "the saved weights lay out as shown";
}

TEST(DockGeometry, ShownWeightsAreSavedOnlyWhereTheyDifferFromTheTrees) {
  const DockTree even = tree_from("Row(1 [1], 3 Col(1 [2], 1 [3]))");
  EXPECT_EQ(with_shown_weights(even, {0, 0, 1004, 604}), even);
  const DockTree raised = with_shown_weights(tree_from("Row(1 [1], 0 [2])"), {0, 0, 1004, 50});
  EXPECT_EQ(tree_text(raised), "0:Row(1.872 1:[1*], 0.128 2:[2*])");
}

TEST(DockGeometry, ViewSharesFollowTheLayout) {
  const DockTree tree = tree_from("Row(1 [1], 0 Col(1 [2], 1 [3]))");
  EXPECT_EQ(view_shares(tree, node(0), layout_tree(tree, {0, 0, 1004, 404})),
            (std::vector<std::uint16_t>{936, 64}));
  // No room laid out yet: by the weights.
  EXPECT_EQ(view_shares(tree, node(0), layout_tree(tree, {0, 0, 0, 0})),
            (std::vector<std::uint16_t>{1000, 1}));
}

TEST(DockGeometry, NestedLayoutListsInTraversalOrder) {
  const DockTree tree = tree_from("Row(1 [1], 1 Col(1 [2], 1 [3]))");
  const DockLayout layout = layout_tree(tree, {0, 0, 1004, 604});
  EXPECT_EQ(layout.groups, (std::vector<LayoutGroup>{{{0, 0, 500, 604}, node(1)},
                                                     {{504, 0, 1004, 300}, node(3)},
                                                     {{504, 304, 1004, 604}, node(4)}}));
  // The inner split's divider comes before the outer one's that follows its subtree.
  EXPECT_EQ(layout.dividers,
            (std::vector<LayoutDivider>{{node(0), 0, {500, 0, 504, 604}, SplitAxis::Row},
                                        {node(2), 0, {504, 300, 1004, 304}, SplitAxis::Col}}));
  EXPECT_EQ(layout.splits, (std::vector<LayoutSplit>{{node(0), {0, 0, 1004, 604}, SplitAxis::Row},
                                                     {node(2), {504, 0, 1004, 604}, SplitAxis::Col}}));

  EXPECT_EQ(split_rect(tree, node(2), {0, 0, 1004, 604}),
            (LayoutSplit{node(2), {504, 0, 1004, 604}, SplitAxis::Col}));
  EXPECT_EQ(split_rect(tree, node(1), {0, 0, 1004, 604}), std::nullopt);

  EXPECT_EQ(group_at(layout, 504, 304)->node, node(4));
  EXPECT_EQ(group_at(layout, 1003, 299)->node, node(3));
  EXPECT_EQ(group_at(layout, 502, 10), std::nullopt);  // on the divider
  EXPECT_EQ(group_at(layout, 1004, 10), std::nullopt);
}

TEST(DockGeometry, ResizeDivider) {
  struct Case {
    const char* tree;
    std::size_t index;
    float delta;
    std::int32_t extent;
    bool changed;
    const char* after;
  };
  const Case cases[] = {
      // Clamped to keep 64 pixels on the near side.
      {"Row(1 [1], 1 [2])", 0, -180.0f, 404, true, "0:Row(0.32 1:[1*], 1.68 2:[2*])"},
      {"Row(1 [1], 1 [2])", 0, 100.0f, 404, true, "0:Row(1.5 1:[1*], 0.5 2:[2*])"},
      {"Row(1 [1], 1 [2])", 0, 500.0f, 404, true, "0:Row(1.68 1:[1*], 0.32 2:[2*])"},
      // The pair together is narrower than 128 pixels.
      {"Row(1 [1], 1 [2])", 0, 10.0f, 124, false, "0:Row(1 1:[1*], 1 2:[2*])"},
      // Only the two neighbours change; their sum stays.
      {"Row(1 [1], 1 [2], 2 [3])", 1, 50.0f, 408, true, "0:Row(1 1:[1*], 1.5 2:[2*], 1.5 3:[3*])"},
      // No divider after the last child; a group is not a split; no room at all.
      {"Row(1 [1], 1 [2])", 1, 10.0f, 404, false, "0:Row(1 1:[1*], 1 2:[2*])"},
      {"Row(1 [1], 1 [2])", 0, 10.0f, 4, false, "0:Row(1 1:[1*], 1 2:[2*])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tree << " delta " << c.delta);
    DockTree tree = tree_from(c.tree);
    EXPECT_EQ(resize_divider(tree, node(0), c.index, c.delta, c.extent), c.changed);
    EXPECT_EQ(tree_text(tree), c.after);
  }
  DockTree tree = tree_from("Row(1 [1], 1 [2])");
  EXPECT_FALSE(resize_divider(tree, node(1), 0, 10.0f, 404));
}

// A drag moves the divider from where it is shown and stops where a side, or a split inside it,
// would get less than its least extent.
TEST(DockGeometry, ADividerMovesFromWhereItIsShownAndKeepsEverySidesLeastExtent) {
  struct Case {
    const char* tree;
    float delta;
    IntRect area;
    std::vector<IntRect> groups;
  };
  const Case cases[] = {
      {"Row(1 [1], 0 [2])", -10.0f, {0, 0, 404, 50}, {{0, 0, 326, 50}, {330, 0, 404, 50}}},
      {"Row(1 [1], 0 [2])", 50.0f, {0, 0, 404, 50}, {{0, 0, 336, 50}, {340, 0, 404, 50}}},
      {"Row(1 [1], 1 Row(1 [2], 1 [3]))",
       300.0f,
       {0, 0, 404, 50},
       {{0, 0, 268, 50}, {272, 0, 336, 50}, {340, 0, 404, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tree << " delta " << c.delta);
    DockTree tree = tree_from(c.tree);
    EXPECT_TRUE(resize_divider(tree, node(0), 0, c.delta, c.area.width()));
    EXPECT_EQ(group_rects(layout_tree(tree, c.area)), c.groups);
  }
}

TEST(DockGeometry, DividerDragAccumulatesRefusedMoves) {
  DockTree tree = tree_from("Col(1 [1], 1 [2])");
  DividerDrag drag = start_divider_drag(node(0), 0, SplitAxis::Col, 700.0f, 200.0f);
  EXPECT_EQ(drag.origin, 200.0f);

  // A dock area too low for the pair refuses; the origin stays.
  EXPECT_FALSE(drag_divider(tree, drag, {0, 0, 800, 100}, 10.0f, 230.0f));
  EXPECT_EQ(drag.origin, 200.0f);
  EXPECT_FALSE(drag_divider(tree, drag, {0, 0, 800, 404}, 10.0f, 200.0f));  // no movement

  // Once it fits, the whole movement since the origin applies.
  EXPECT_TRUE(drag_divider(tree, drag, {0, 0, 800, 404}, 10.0f, 250.0f));
  EXPECT_EQ(drag.origin, 250.0f);
  EXPECT_EQ(layout_tree(tree, {0, 0, 800, 404}).groups.front().rect, (IntRect{0, 0, 800, 250}));

  // An identifier that is no longer a split of the tree gives no extent.
  DividerDrag stale = start_divider_drag(node(1), 0, SplitAxis::Row, 0.0f, 0.0f);
  EXPECT_FALSE(drag_divider(tree, stale, {0, 0, 800, 404}, 40.0f, 0.0f));
}

TEST(DockGeometry, ViewShares) {
  const auto shares = [](std::vector<float> weights) {
    return view_shares(Split{std::vector<NodeId>(weights.size()), std::move(weights), SplitAxis::Row});
  };
  EXPECT_EQ(shares({1, 3}), (std::vector<std::uint16_t>{250, 750}));
  EXPECT_EQ(shares({0, 1}), (std::vector<std::uint16_t>{1, 1000}));
  EXPECT_EQ(shares({0, 0}), (std::vector<std::uint16_t>{1, 1}));
  EXPECT_EQ(shares({1, 1, 1}), (std::vector<std::uint16_t>{333, 333, 333}));
  EXPECT_EQ(shares({-4, 2}), (std::vector<std::uint16_t>{1, 1000}));
  // A weight total below the epsilon is raised to it, so tiny weights give the largest share.
  EXPECT_EQ(shares({1e-9f, 0}), (std::vector<std::uint16_t>{8, 1}));
}

TEST(DockGeometry, NeighbourGroupTable) {
  struct Case {
    const char* tree;
    std::uint64_t from;
    SplitAxis axis;
    bool forward;
    std::optional<std::uint64_t> to;
  };
  // Row(A=1, Col(B=3, C=4)); Col(Row(A=2, B=3), Row(C=5, D=6)).
  const char* row_col = "Row(1 [1], 1 Col(1 [2], 1 [3]))";
  const char* grid = "Col(1 Row(1 [1], 1 [2]), 1 Row(1 [3], 1 [4]))";
  const Case cases[] = {
      {"[1]", 0, SplitAxis::Row, true, std::nullopt},
      {row_col, 1, SplitAxis::Row, true, 3},
      {row_col, 4, SplitAxis::Row, false, 1},
      {row_col, 3, SplitAxis::Col, true, 4},
      {row_col, 4, SplitAxis::Col, true, std::nullopt},
      {row_col, 1, SplitAxis::Row, false, std::nullopt},
      {row_col, 1, SplitAxis::Col, true, std::nullopt},
      // Structural, not by position: entering a subtree forward takes its first group,
      // backward its last.
      {grid, 3, SplitAxis::Col, true, 5},
      {grid, 6, SplitAxis::Col, false, 3},
      {grid, 5, SplitAxis::Row, true, 6},
      {grid, 6, SplitAxis::Row, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tree << " from " << c.from);
    const auto to = neighbour_group(tree_from(c.tree), node(c.from), c.axis, c.forward);
    EXPECT_EQ(to ? std::optional(to->value) : std::nullopt, c.to);
  }
}

}  // namespace
}  // namespace velbrin::dock
