/*
 * Tests the horizontal scrolling of a tab strip: keeping the active tab in view, answering the
 * wheel, and turning a pointer position into an insert index. The scroll functions return the
 * offset they want and leave applying it to the caller, so tests set Strip::offset by hand and
 * call relayout before the next query. Insert positions also depend on metrics published from a
 * finished layout.
 */
#include <gtest/gtest.h>

#include "tab_strip/tab_scroll.h"
#include "test_message.h"

namespace velbrin::tab_strip {
namespace {

using element::FlatTree;
using element::Layout;
using element::Length;
using element::Point;
using element::testing::E;
using element::testing::ui;

// A strip 100 wide at x 10 of tabs 40 wide (one `wide` tab 150 wide), with a non-tab spacer of 5
// after the tabs.
struct Strip {
  // Shared with the strip element: publishing is given only the tree and layout, yet its record
  // becomes readable here.
  std::shared_ptr<TabStripMetrics> metrics = std::make_shared<TabStripMetrics>();
  E root;
  FlatTree flat;
  Layout lay;
  float offset = 0;

  // An empty `wide` never equals an index, so every tab is then 40 wide.
  Strip(std::size_t tabs, std::optional<std::size_t> active, std::optional<std::size_t> wide = std::nullopt) {
    std::vector<E> children;
    std::vector<std::size_t> indices;
    for (std::size_t t = 0; t < tabs; ++t) {
      children.push_back(ui::space(Length::fixed(wide == t ? 150.0f : 40.0f), Length::fixed(20)));
      indices.push_back(t);
    }
    // Has no entry in `indices`, which is what keeps it from counting as a tab.
    children.push_back(ui::space(Length::fixed(5), Length::fixed(20)));
    root =
        ui::row(ui::space(Length::fixed(10), Length::fixed(20)),
                ui::tab_scroll(ui::row(std::move(children)), active, std::move(indices), metrics).width(100));
    flat = element::flatten(root);
    relayout();
  }
  // Needed after each change of `offset`, since the layout reads it only while it is computed.
  void relayout() {
    element::layout_into(
        flat, {400, 100}, element::FixedAdvanceMeasurer{},
        [this](std::uint32_t) {
          return Point{offset, 0};
        },
        lay);
  }
  // Position in the flattened tree: the root row is 0, the leading space 1, the strip 2. Adding an
  // element before the strip shifts it.
  static constexpr std::uint32_t kStrip = 2;
};

TEST(TabScroll, FirstLayoutBringsAHiddenActiveTabToTheRightEdge) {
  Strip s(5, 3);
  TabScrollState state;
  // The right edge of the tab less the view width: 160 - 100 = 60.
  EXPECT_EQ(tab_scroll_keep_active(s.flat, s.lay, Strip::kStrip, state), 60.0f);  // tab 3 spans 120..160
  // The offset was not applied, so the tab is still hidden; the remembered state is what
  // suppresses a second move.
  EXPECT_EQ(tab_scroll_keep_active(s.flat, s.lay, Strip::kStrip, state), std::nullopt) << "nothing changed";
}

TEST(TabScroll, TabHiddenOnTheLeftOrWiderThanTheStripShowsItsStart) {
  Strip left(5, 0);
  left.offset = 60;
  left.relayout();
  TabScrollState state;
  // Tab 0 spans 0..40 while the view shows 60..160.
  EXPECT_EQ(tab_scroll_keep_active(left.flat, left.lay, Strip::kStrip, state), 0.0f);
  Strip wide(3, 1, 1);
  wide.offset = 10;
  wide.relayout();
  TabScrollState fresh;
  // Tab 1 spans 40..190, wider than the 100 view, so its start wins over its right edge.
  EXPECT_EQ(tab_scroll_keep_active(wide.flat, wide.lay, Strip::kStrip, fresh), 40.0f);
}

TEST(TabScroll, WheelMovesSixtyPerLineAndLeavesTheEndUncaptured) {
  Strip s(5, std::nullopt);  // content 205, view 100: offsets 0..105
  const Point inside{50, 10};
  // A negative delta scrolls towards the end, and one line on the vertical wheel gives 60.
  auto line = tab_scroll_wheel(s.lay, Strip::kStrip, inside, {0, -1}, true);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->captured);
  EXPECT_EQ(line->offset, 60);
  auto pixels = tab_scroll_wheel(s.lay, Strip::kStrip, inside, {-7, -30}, false);
  EXPECT_EQ(pixels->offset, 7) << "the horizontal delta wins";
  s.offset = 105;
  s.relayout();
  auto end = tab_scroll_wheel(s.lay, Strip::kStrip, inside, {0, -1}, true);
  // Already at the limit, so the offset stays and the event is left uncaptured.
  EXPECT_FALSE(end->captured);
  EXPECT_EQ(end->offset, 105);
  EXPECT_FALSE(tab_scroll_wheel(s.lay, Strip::kStrip, {5, 10}, {0, -1}, true)) << "outside the strip";
}

TEST(TabScroll, SubPixelMovesAreNotMoves) {
  Strip s(5, std::nullopt);
  auto tiny = tab_scroll_wheel(s.lay, Strip::kStrip, {50, 10}, {-0.4f, 0}, false);
  EXPECT_FALSE(tiny->captured);
  EXPECT_EQ(tiny->offset, 0);
}

TEST(TabScroll, PublishedCentresGiveInsertPositions) {
  Strip s(3, 0);
  EXPECT_EQ(tab_insert_index_at(*s.metrics, 20, 10), std::nullopt) << "before the first publication";
  s.offset = 20;
  s.relayout();
  publish_tab_metrics(s.flat, s.lay, Strip::kStrip, 20);
  ASSERT_TRUE(s.metrics->record);
  // Centres are in content coordinates, unaffected by the offset of 20, while the strip bounds
  // below are in window coordinates.
  EXPECT_EQ(s.metrics->record->tab_centers, (std::vector<float>{20, 60, 100})) << "the spacer is not a tab";
  EXPECT_EQ(s.metrics->record->strip_bounds, (element::Rect{10, 0, 100, 20}));
  // Window x 10 is content x 20 with the offset: on the first centre, so before tab 1.
  EXPECT_EQ(tab_insert_index_at(*s.metrics, 10, 5), 1u);
  EXPECT_EQ(tab_insert_index_at(*s.metrics, 10.0f - 0.5f, 5), std::nullopt) << "left of the strip";
  // 109 - 10 + 20 = 119 lies past the last centre at 100, so the position is after all three tabs.
  EXPECT_EQ(tab_insert_index_at(*s.metrics, 109, 5), 3u);
}

}  // namespace
}  // namespace velbrin::tab_strip
