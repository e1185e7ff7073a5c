/*
 * Checks how reconcile pairs the nodes of a new tree with those of an old one. Each test flattens
 * two trees and reads the diff: previous maps a new index to its old one, changed lists new
 * indices whose properties differ, and the counts and flags describe the shape.
 */
#include <gtest/gtest.h>

#include "element/reconcile.h"
#include "test_message.h"

namespace velbrin::element {
namespace {

using testing::E;
using testing::ui;

// The column is node 0, each label takes two nodes, a button and its text, and the field comes
// last: node 5 for two labels.
E rows(std::vector<std::string> labels, std::string input_value) {
  std::vector<E> children;
  for (auto& l : labels) children.push_back(ui::button(ui::text(l)).id("row-" + l));
  children.push_back(ui::text_input("", std::move(input_value)).id("field"));
  return ui::column(std::move(children));
}

TEST(Reconcile, IdenticalTreesMatchOneToOne) {
  const E a = rows({"a", "b"}, "x");
  const E b = rows({"a", "b"}, "x");
  const FlatTree fa = flatten(a);
  const FlatTree fb = flatten(b);
  const ReconcileDiff d = reconcile(fa, fb);
  EXPECT_FALSE(d.shape_changed());
  EXPECT_TRUE(d.changed.empty());
  for (std::uint32_t i = 0; i < fb.size(); ++i) EXPECT_EQ(d.previous[i], i);
}

TEST(Reconcile, PropertyChangeKeepsShape) {
  const E a = rows({"a", "b"}, "x");
  const E b = rows({"a", "b"}, "xy");
  const FlatTree fa = flatten(a);
  const FlatTree fb = flatten(b);
  const ReconcileDiff d = reconcile(fa, fb);
  EXPECT_FALSE(d.shape_changed());
  EXPECT_EQ(d.changed, (std::vector<std::uint32_t>{5}));
}

TEST(Reconcile, RemovedRowKeepsTheOthersByIdentity) {
  const E a = rows({"a", "b", "c"}, "x");
  const E b = rows({"a", "c"}, "x");
  const FlatTree fa = flatten(a);
  const FlatTree fb = flatten(b);
  const ReconcileDiff d = reconcile(fa, fb);
  EXPECT_TRUE(d.shape_changed());
  // Row b counts as two nodes, its button and its text. The rows after it move up by two, so old 5
  // becomes 3.
  EXPECT_EQ(d.removed, 2u);
  EXPECT_EQ(d.added, 0u);
  EXPECT_EQ(d.previous[3], 5u) << "row c";
  EXPECT_EQ(d.previous[5], 7u) << "the field keeps its widget";
  EXPECT_TRUE(d.changed.empty());
}

TEST(Reconcile, RoleChangeReplacesTheSubtree) {
  const E a = ui::column(ui::text("a"), ui::text_input("", ""));
  const E b = ui::column(ui::text_input("", ""), ui::text("a"));
  const FlatTree fa = flatten(a);
  const FlatTree fb = flatten(b);
  const ReconcileDiff d = reconcile(fa, fb);
  EXPECT_TRUE(d.shape_changed());
  EXPECT_EQ(d.previous[1], 2u) << "matched by ordinal among inputs";
  EXPECT_TRUE(d.moved);
}

}  // namespace
}  // namespace velbrin::element
