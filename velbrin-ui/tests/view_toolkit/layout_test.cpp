/*
 * Compares computed rectangles with ones worked out by hand, first through a table of small trees
 * and then in separate tests for scrolling, tips, clipping and items that give way. Each test
 * builds a tree, flattens it and lays it out with a measurer of fixed advances, so results do not
 * depend on installed fonts. Nodes are addressed by their pre-order index: a parent comes first,
 * then its first child with all its descendants, then the next child. Adding a node to a tree
 * therefore shifts the indices of those after it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "element/layout.h"
#include "test_message.h"

namespace velbrin::element {
namespace {

using testing::E;
using testing::ui;

// Size 10 text: 5 px per code point, 13 px per line.
E label(std::string s) { return ui::text(std::move(s)).size(10); }
E box(float w, float h) { return ui::space(Length::fixed(w), Length::fixed(h)); }

// One row of the table. The builder is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct Case {
  const char* name;
  E (*build)();
  Size viewport;
  std::vector<Rect> rects;  // every node, pre-order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayoutTable : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutTable, GivesExactRectangles) {
  const Case& c = GetParam();
  const E root = c.build();
  const FlatTree flat = flatten(root);
  const FixedAdvanceMeasurer measurer;
  const Layout lay = layout(flat, c.viewport, measurer);
  // A wrong node count stops the test here, before the loop can index past either list.
  ASSERT_EQ(lay.nodes.size(), c.rects.size());
  for (std::size_t i = 0; i < c.rects.size(); ++i) {
    const Rect got = lay[i].bounds;
    const Rect want = c.rects[i];
    // The tolerance allows for rounding when free space is divided into shares.
    EXPECT_NEAR(got.x, want.x, 1e-3) << "node " << i << " " << role_name(flat.node(i).role);
    EXPECT_NEAR(got.y, want.y, 1e-3) << "node " << i;
    EXPECT_NEAR(got.width, want.width, 1e-3) << "node " << i;
    EXPECT_NEAR(got.height, want.height, 1e-3) << "node " << i;
  }
}

// The wrapped text is 55 px wide in 40, so it breaks after "aaa bbb", 7 * 5 = 35 px, and takes two
// lines of 13. The centred box has 40 x 20 inside the padding and lands at 5 + 15 = 20 and 5 + 5 =
// 10. In the wrapping row two boxes take 62 of 70 and a third would need 94, so it starts a line
// at 10 + 4 = 14. The editor's three lines give 39 + 4 = 43.
INSTANTIATE_TEST_SUITE_P(
    Element, LayoutTable,
    ::testing::Values(
        Case{"shrink_text", [] { return label("hello"); }, {200, 100}, {{0, 0, 25, 13}}},
        Case{"text_wraps_at_words_in_a_fixed_width",
             [] { return ui::container(label("aaa bbb ccc")).width(40); },
             {200, 100},
             {{0, 0, 40, 26}, {0, 0, 35, 26}}},
        Case{"container_pads_and_centres",
             [] { return ui::container(box(10, 10)).width(50).height(30).padding(5).center(); },
             {200, 100},
             {{0, 0, 50, 30}, {20, 10, 10, 10}}},
        Case{"row_spacing_and_fill_portions",
             [] {
               return ui::row(box(20, 10), ui::space(Length::fill_portion(1), Length::fixed(5)),
                              ui::space(Length::fill_portion(3), Length::fixed(5)))
                   .spacing(4)
                   .width(Length::fill());
             },
             {128, 50},
             // 128 - 20 - 8 = 100 free: 25 and 75
             {{0, 0, 128, 10}, {0, 0, 20, 10}, {24, 0, 25, 5}, {53, 0, 75, 5}}},
        Case{"row_padding_and_cross_alignment",
             [] {
               // The padding reads top, right, bottom, left: the content starts at x 4 and y 1,
               // and the row is 4 + 20 + 2 = 26 by 1 + 20 + 3 = 24. The shorter box is centred
               // within the 20 of the taller one, at 1 + 5 = 6.
               return ui::row(box(10, 20), box(10, 10)).padding(Padding{1, 2, 3, 4}).align_y(Align::center);
             },
             {200, 100},
             {{0, 0, 26, 24}, {4, 1, 10, 20}, {14, 6, 10, 10}}},
        Case{"column_fill_height_between_fixed",
             [] { return ui::column(box(10, 10), ui::vertical_space(), box(10, 10)).height(Length::fill()); },
             {200, 100},
             {{0, 0, 10, 100}, {0, 0, 10, 10}, {0, 10, 0, 80}, {0, 90, 10, 10}}},
        Case{"shrink_container_around_fill_child_fills",
             [] { return ui::container(ui::horizontal_space()); },
             {200, 100},
             {{0, 0, 200, 0}, {0, 0, 200, 0}}},
        Case{"max_width_caps_fill",
             [] { return ui::container(box(10, 10)).width(Length::fill()).max_width(60); },
             {200, 100},
             {{0, 0, 60, 10}, {0, 0, 10, 10}}},
        Case{"min_height_lifts_shrink",
             [] { return ui::container(box(10, 10)).min_height(40); },
             {200, 100},
             {{0, 0, 10, 40}, {0, 0, 10, 10}}},
        Case{"fixed_larger_than_window_is_clamped",
             [] { return box(500, 50); },
             {200, 100},
             {{0, 0, 200, 50}}},
        Case{"stack_layers_share_the_base_rectangle",
             [] {
               // The first layer sets the size, so a filling layer above it gets 80 x 40 and not
               // the window. The inner box is then centred at (80 - 10) / 2 = 35 and (40 - 10) / 2
               // = 15.
               return ui::stack(
                   box(80, 40),
                   ui::container(box(10, 10)).width(Length::fill()).height(Length::fill()).center());
             },
             {200, 100},
             {{0, 0, 80, 40}, {0, 0, 80, 40}, {0, 0, 80, 40}, {35, 15, 10, 10}}},
        Case{"wrapping_row_flows_onto_lines",
             [] { return ui::row(box(30, 10), box(30, 10), box(30, 12)).spacing(2).wrap(4).width(70); },
             {200, 100},
             {{0, 0, 70, 26}, {0, 0, 30, 10}, {32, 0, 30, 10}, {0, 14, 30, 12}}},
        Case{"input_is_a_line_plus_padding",
             [] { return ui::text_input("placeholder", "").size(10); },
             {200, 100},
             {{0, 0, 200, 23}}},
        Case{"editor_grows_with_content",
             [] { return ui::text_editor("one\ntwo\nthree").size(10).padding(2); },
             {200, 100},
             {{0, 0, 200, 43}}},
        Case{"pick_list_is_as_wide_as_its_longest_option",
             [] { return ui::pick_list({"ab", "abcdef"}, std::nullopt).size(10); },
             {200, 100},
             // 30 + arrow 10 + padding 20; 13 + 10
             {{0, 0, 60, 23}}},
        Case{"an_eliding_text_takes_only_the_room_its_siblings_leave",
             [] {
               // 40 code points want 200 px; the boxes after it keep theirs.
               return ui::row(ui::row(label("aa"), label(std::string(40, 'x')).wrapping(Wrapping::elide))
                                  .spacing(4),
                              box(30, 10), ui::horizontal_space(), box(20, 10))
                   .spacing(4)
                   .width(Length::fill());
             },
             {150, 100},
             // 150 - 12 spacing - 30 - 20 = 88 for the inner row, 74 of it for the cut text
             {{0, 0, 150, 13},
              {0, 0, 88, 13},
              {0, 0, 10, 13},
              {14, 0, 74, 13},
              {92, 0, 30, 10},
              {126, 0, 0, 0},
              {130, 0, 20, 10}}},
        Case{"a_short_eliding_text_keeps_its_own_width_and_place",
             [] {
               // The text wants 15 px and has them, so it must not grow into the free space. That
               // goes to the spacer, 100 - 15 - 10 - 20 = 55, and the box stays right beside the
               // text.
               return ui::row(label("abc").wrapping(Wrapping::elide), box(10, 10), ui::horizontal_space(),
                              box(20, 10))
                   .width(Length::fill());
             },
             {100, 100},
             {{0, 0, 100, 13}, {0, 0, 15, 13}, {15, 0, 10, 10}, {25, 0, 55, 0}, {80, 0, 20, 10}}},
        Case{"rule_fills_width_one_high",
             [] { return ui::column(ui::horizontal_rule(), box(40, 5)); },
             {200, 100},
             {{0, 0, 200, 6}, {0, 0, 200, 1}, {0, 1, 40, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, ScrollableOffsetsMoveContentAndAreClamped) {
  // The content is 200 high in a viewport of 80, so the offset can reach 120. An offset of 30
  // moves the column to -30 and the second box, node 3, from 100 to 70. The clip stays with the
  // viewport and does not move.
  const E root = ui::scrollable(ui::column(box(50, 100), box(50, 100))).height(80).id("list");
  const FlatTree flat = flatten(root);
  const FixedAdvanceMeasurer m;
  const Layout a = layout(flat, {200, 300}, m, [](std::uint32_t) { return Point{0, 30}; });
  EXPECT_EQ(a[0].bounds, (Rect{0, 0, 50, 80}));
  EXPECT_EQ(a[0].content, (Size{50, 200}));
  EXPECT_EQ(a[0].scroll, (Point{0, 30}));
  EXPECT_EQ(a[1].bounds, (Rect{0, -30, 50, 200}));
  EXPECT_EQ(a[3].bounds, (Rect{0, 70, 50, 100}));
  EXPECT_EQ(a[3].clip, (Rect{0, 0, 50, 80}));
  // The sideways offset drops to 0 because the content is no wider than the viewport.
  const Layout b = layout(flat, {200, 300}, m, [](std::uint32_t) { return Point{40, 500}; });
  EXPECT_EQ(b[0].scroll, (Point{0, 120})) << "clamped to content minus viewport; no horizontal scrolling";
}

TEST(Layout, ShrinkWithACapScrollsAndFillWithACapStops) {
  // The cap sits on the container, not on the scrollable, so the scrollable has to learn its limit
  // from its parent.
  auto card = [](float content_height) {
    return ui::container(ui::scrollable(box(50, content_height))).max_height(560);
  };
  const E small = ui::column(card(300));
  const E big = ui::column(card(900));
  // This container fills the height, so in a window of 1000 the cap of 560 decides, and in one of
  // 400 the window does.
  const E panel = ui::column(ui::container(box(10, 10)).height(Length::fill()).max_height(560));
  const FixedAdvanceMeasurer m;
  const FlatTree fs = flatten(small);
  const FlatTree fb = flatten(big);
  const FlatTree fp = flatten(panel);
  EXPECT_EQ(layout(fs, {800, 1000}, m)[1].bounds.height, 300) << "grows with its content";
  // The offset asked for is too large on purpose: the clamped result, 900 - 560 = 340, shows how
  // much is left to scroll.
  const Layout lb = layout(fb, {800, 1000}, m, [](std::uint32_t) { return Point{0, 1000}; });
  EXPECT_EQ(lb[1].bounds.height, 560) << "stops at the cap";
  EXPECT_EQ(lb[2].scroll.y, 340) << "and scrolls the rest";
  EXPECT_EQ(layout(fp, {800, 1000}, m)[1].bounds.height, 560);
  EXPECT_EQ(layout(fp, {800, 400}, m)[1].bounds.height, 400);
}

TEST(Layout, EmbeddedScrollbarTakesItsOwnSpace) {
  // The bar's 6 and its spacing of 1 come off the width of 100, which leaves 93 for the content.
  // The content is only 10 high in 50, so the space is taken even when there is nothing to scroll.
  const E root = ui::scrollable(ui::horizontal_space().height(10))
                     .scrollbar(Scrollbar{.width = 6, .scroller_width = 6, .margin = 0, .spacing = 1})
                     .width(100)
                     .height(50);
  const FlatTree flat = flatten(root);
  const Layout lay = layout(flat, {200, 100}, FixedAdvanceMeasurer{});
  EXPECT_EQ(lay[1].bounds.width, 93);
}

TEST(Layout, TooltipTipIsAnOverlayKeptInsideTheWindow) {
  // The nodes are the spacer 1, the tooltip 2, its anchor 3, the tip's container 4 and the label
  // 5.
  const E root = ui::row(
      ui::horizontal_space(),
      ui::tooltip(box(20, 20), ui::container(label("a long tip")).padding(2), TooltipPosition::top, 5));
  const FlatTree flat = flatten(root);
  const Layout lay = layout(flat, {100, 100}, FixedAdvanceMeasurer{});
  // Anchor at x 80..100, y 0; the tip box (54 + 10 wide, 17 + 10 high) has no room above, so it goes
  // below with its gap, and it would leave the window to the right, so it is moved back in.
  EXPECT_EQ(lay[3].bounds, (Rect{80, 0, 20, 20}));
  EXPECT_TRUE(lay[4].overlay);
  // The gap of 5 counts twice downwards: once from the anchor's bottom at 20 to 25, and once as
  // the rim around the tip. Sideways only the rim counts, giving 100 - 64 + 5 = 41.
  EXPECT_EQ(lay[4].bounds, (Rect{100 - 64 + 5, 25 + 5, 54, 17}));
  EXPECT_EQ(lay[5].bounds, (Rect{100 - 64 + 7, 25 + 7, 50, 13}));
  // An overlay is clipped by the window and not by the row that holds its anchor.
  EXPECT_EQ(lay[5].clip, (Rect{0, 0, 100, 100}));
}

// Whatever side a tip asks for and wherever its anchor stands, the tip never covers the anchor
// while the window has room beside it.
TEST(Layout, ATooltipNeverCoversWhatItExplains) {
  // This local type hides the table's type of the same name within the test.
  struct Case {
    TooltipPosition position;
    bool anchor_at_start;  // at the window's top left, else its bottom right
  };
  const Case cases[] = {{TooltipPosition::top, true},           {TooltipPosition::top, false},
                        {TooltipPosition::bottom, true},        {TooltipPosition::bottom, false},
                        {TooltipPosition::left, true},          {TooltipPosition::left, false},
                        {TooltipPosition::right, true},         {TooltipPosition::right, false},
                        {TooltipPosition::follow_cursor, false}};
  for (const Case& c : cases) {
    const E anchored = ui::tooltip(box(30, 20), ui::container(label("tip")).padding(2), c.position, 5);
    // The spacers take all the free room, so they either follow the anchor and leave it at the top
    // left or come before it and push it to the bottom right.
    const E root = c.anchor_at_start
                       ? ui::column(ui::row(anchored, ui::horizontal_space()), ui::vertical_space())
                       : ui::column(ui::vertical_space(), ui::row(ui::horizontal_space(), anchored));
    const FlatTree flat = flatten(root);
    const Layout lay = layout(flat, {200, 120}, FixedAdvanceMeasurer{});
    std::optional<Rect> anchor;
    std::optional<Rect> tip;
    // The tooltip is searched for because its index differs between the two trees: 2 at the start,
    // 4 at the end.
    for (std::uint32_t i = 0; i < flat.size(); ++i) {
      if (flat.node(i).role != Role::tooltip) continue;
      anchor = lay[i + 1].bounds;
      tip = lay[i + 2].bounds;  // the anchor is one node, so the tip follows it
    }
    ASSERT_TRUE(anchor && tip);
    // Two rectangles are apart as soon as their overlap has no extent in one direction, so
    // touching edges are allowed.
    EXPECT_TRUE(anchor->intersect(*tip).width <= 0 || anchor->intersect(*tip).height <= 0)
        << static_cast<int>(c.position) << (c.anchor_at_start ? " at the start" : " at the end");
  }
}

TEST(Layout, ClipIsTheIntersectionOfClippingAncestors) {
  // The content is 40 high in 30, so the offset of 10 is also the largest possible. The first box
  // moves to -10 but keeps the viewport as its clip. The inner container then lies at 10..30, and
  // its child's clip is that range cut with the viewport's 0..30.
  const E root = ui::scrollable(ui::column(box(50, 20), ui::container(box(50, 20)).clip())).height(30);
  const FlatTree flat = flatten(root);
  const Layout lay = layout(flat, {200, 100}, FixedAdvanceMeasurer{}, [](std::uint32_t) {
    return Point{0, 10};
  });
  EXPECT_EQ(lay[2].bounds, (Rect{0, -10, 50, 20}));
  EXPECT_EQ(lay[2].clip, (Rect{0, 0, 50, 30}));
  EXPECT_EQ(lay[3].bounds, (Rect{0, 10, 50, 20}));
  EXPECT_EQ(lay[4].clip, (Rect{0, 10, 50, 20}));
}

// Items shown whole or not at all, in the room a fixed box leaves them: each is shown whole where
// it fits and otherwise takes no room, gives its spacing back and shows nothing of itself.
TEST(Layout, AWholeOrNoneItemIsShownWholeOrNotAtAll) {
  struct Case {
    float width;
    bool first_shown;   // "aaaa b", 29 wide
    bool second_shown;  // "cc", 10 wide
    float box_x;
  };
  // All three need 29 + 6 + 10 + 6 + 40 = 91, so 100 holds them and puts the box at 51. At 85 the
  // second item goes, as the first and the box need 75. At 70 the first does not fit, but the
  // second does with 10 + 6 + 40 = 56. At 55 neither fits. The earlier item has precedence: at 85
  // either one alone would fit, and the first is kept.
  for (const Case& c : {Case{100, true, true, 51}, Case{85, true, false, 35}, Case{70, false, true, 16},
                        Case{55, false, false, 0}}) {
    SCOPED_TRACE(c.width);
    // The first item is node 1 with its texts at 2 and 3, the second is node 4 with its text at 5,
    // and the box is 6.
    const E root = ui::row(ui::row(label("aaaa"), label("b")).spacing(4).whole_or_none(),
                           ui::row(label("cc")).whole_or_none(), box(40, 10))
                       .spacing(6);
    const FlatTree flat = flatten(root);
    const Layout lay = layout(flat, {c.width, 50}, FixedAdvanceMeasurer{});
    // What of a node its clip lets show; nothing when none of it does.
    const auto shown = [&](std::uint32_t node) -> std::optional<Rect> {
      const Rect seen = lay[node].bounds.intersect(lay[node].clip);
      if (seen.width <= 0 || seen.height <= 0) return std::nullopt;
      return seen;
    };
    const auto expected = [](bool whole, Rect rect) {
      return whole ? std::optional<Rect>(rect) : std::nullopt;
    };
    // The second item starts after the first and its spacing, 29 + 6 = 35. A dropped first item
    // gives both back, so the second starts at 0.
    const float second_x = c.first_shown ? 35 : 0;
    EXPECT_EQ(shown(2), expected(c.first_shown, {0, 0, 20, 13})) << "aaaa";
    EXPECT_EQ(shown(3), expected(c.first_shown, {24, 0, 5, 13})) << "b";
    EXPECT_EQ(shown(5), expected(c.second_shown, {second_x, 0, 10, 13})) << "cc";
    EXPECT_EQ(lay[6].bounds.x, c.box_x) << "the box after them";
  }
}

// A text cut in its middle gives way in a row as one cut at its end does: the box beside it keeps
// its room and the text takes what is left.
TEST(Layout, ATextCutInItsMiddleGivesWayInARow) {
  for (const Wrapping cut : {Wrapping::elide, Wrapping::elide_middle}) {
    SCOPED_TRACE(static_cast<int>(cut));
    // The 24 characters want 120 px, but the box and the spacing leave only 100 - 40 - 4 = 56. The
    // height of 13 shows that the text is cut and not wrapped.
    const E root = ui::row(label("a/long/path/to/somewhere").wrapping(cut), box(40, 10)).spacing(4);
    const FlatTree flat = flatten(root);
    const Layout lay = layout(flat, {100, 50}, FixedAdvanceMeasurer{});
    EXPECT_EQ(lay[1].bounds, (Rect{0, 0, 56, 13}));
    EXPECT_EQ(lay[2].bounds, (Rect{60, 0, 40, 10}));
  }
}

TEST(FixedAdvanceMeasurer, BreaksLongWordsOnlyWhenAsked) {
  const FixedAdvanceMeasurer m;
  // With a line height of 1.0 a line is 10 px high, where the labels above have 13.
  const TextFont font{.size = 10, .line_height = 1.0f};
  // Eight letters need 40 px. Breaking at words alone lets the word stick out past the limit of
  // 20, while breaking within it gives two lines of four letters.
  EXPECT_EQ(m.measure("abcdefgh", font, 20, Wrapping::word), (Size{40, 10}));
  EXPECT_EQ(m.measure("abcdefgh", font, 20, Wrapping::word_or_glyph), (Size{20, 20}));
  EXPECT_EQ(m.measure("ab cd\nxyz", font, kUnbounded, Wrapping::word), (Size{25, 20}));
  // Width is counted in code points: these two characters take 10 px, though they are six bytes in
  // UTF-8.
  EXPECT_EQ(m.measure("汉字", font, kUnbounded, Wrapping::none), (Size{10, 10}));
}

}  // namespace
}  // namespace velbrin::element
