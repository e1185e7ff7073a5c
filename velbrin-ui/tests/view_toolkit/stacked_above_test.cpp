/*
 * Checks which parts of a pane are covered by layers stacked over it. Each test lays out a small
 * element tree in a 400 by 300 window, finds the pane by its id and asks one of three queries:
 * rectangles drawn solidly above, translucent fills with their colour, or scroll bars. Child order
 * in a stack decides what is above, so several tests differ only in where the pane sits. Results
 * are compared as ordered lists of window rectangles.
 */
#include "element/stacked_above.h"

#include <gtest/gtest.h>

#include "element/probe.h"
#include "test_message.h"

namespace velbrin::element {
namespace {

using testing::E;
using testing::Msg;
using testing::ui;

// The alpha picks the case under test: 0 draws nothing, 0.2 and 0.5 are translucent, 1 is opaque.
ContainerStyle filled(float alpha) {
  ContainerStyle style;
  style.background = Color{0.5f, 0.5f, 0.5f, alpha};
  return style;
}

// A pane filling 400 × 300 with a card at the top right above it, in a stack.
E pane_with(E layer) {
  // The pane is the first child, so whatever is passed as the layer is stacked over it.
  return ui::stack(
             ui::container(ui::terminal_pane(1).id("pane")).width(Length::fill()).height(Length::fill()),
             std::move(layer))
      .width(Length::fill())
      .height(Length::fill());
}

// The outer container fills the window but has no style, so only its content can show up in the
// results.
E top_right(E content) {
  return ui::container(std::move(content))
      .width(Length::fill())
      .height(Length::fill())
      .align_x(Align::end)
      .align_y(Align::start);
}

std::vector<Rect> above_pane(const E& root) {
  Probe<Msg> probe(root, {400, 300});
  // The id lookup is dereferenced unchecked: every tree passed in needs a node with the id "pane".
  return drawn_above(probe.tree(), probe.layout(), *probe.find_id("pane"));
}

TEST(StackedAbove, OnlyWhatLaterLayersDrawCounts) {
  const auto card = [](float alpha) {
    return ui::container(ui::space(Length::fixed(80), Length::fixed(20))).style(filled(alpha));
  };
  // An 80 wide card against the right edge of a 400 wide window starts at 400 - 80 = 320.
  EXPECT_EQ(above_pane(pane_with(top_right(card(1)))), (std::vector<Rect>{{320, 0, 80, 20}}));
  EXPECT_TRUE(above_pane(pane_with(top_right(card(0)))).empty()) << "a transparent box shows nothing";
  EXPECT_TRUE(above_pane(pane_with(top_right(card(0.2f)))).empty()) << "a tint alone leaves the pane visible";
  EXPECT_TRUE(above_pane(pane_with(top_right(ui::space(Length::fixed(80), Length::fixed(20))))).empty());
  const std::vector<Rect> text = above_pane(pane_with(top_right(ui::text("hi").size(10))));
  ASSERT_EQ(text.size(), 1u);
  // Only the right edge is compared, which keeps the test independent of the measured width of the
  // text.
  EXPECT_EQ(text[0].x + text[0].width, 400);
}

TEST(StackedAbove, ATintedBoxWithABorderGivesItsBorderStrips) {
  ContainerStyle style = filled(0.2f);
  style.border.width = 2;
  // The space inside has no size of its own; the fill lengths stretch the box over the whole pane.
  E highlight = ui::container(ui::space()).width(Length::fill()).height(Length::fill()).style(style);
  // Strips come in the order top, bottom, left, right. The far ones start at 300 - 2 = 298 and 400
  // - 2 = 398, and since each runs the full side, they overlap at the corners.
  EXPECT_EQ(above_pane(pane_with(std::move(highlight))),
            (std::vector<Rect>{{0, 0, 400, 2}, {0, 298, 400, 2}, {0, 0, 2, 300}, {398, 0, 2, 300}}));
}

TEST(StackedAbove, EarlierLayersAndNeighboursAreNotAbove) {
  // The opaque box comes first in the stack here, so the pane lies over it.
  E under =
      ui::stack(ui::container(ui::space(Length::fixed(50), Length::fixed(50))).style(filled(1)),
                ui::container(ui::terminal_pane(1).id("pane")).width(Length::fill()).height(Length::fill()))
          .width(Length::fill())
          .height(Length::fill());
  EXPECT_TRUE(above_pane(under).empty()) << "a layer below the pane";
  E beside =
      ui::row(ui::container(ui::terminal_pane(1).id("pane")).width(Length::fill()).height(Length::fill()),
              ui::container(ui::space(Length::fixed(50), Length::fixed(50))).style(filled(1)))
          .width(Length::fill())
          .height(Length::fill());
  EXPECT_TRUE(above_pane(beside).empty()) << "a row neighbour is not stacked";
}

TEST(StackedAbove, EveryStackAroundTheNodeCounts) {
  // The pane sits two stacks deep, with one opaque box above it in each.
  E inner =
      pane_with(top_right(ui::container(ui::space(Length::fixed(10), Length::fixed(10))).style(filled(1))));
  E outer =
      ui::stack(std::move(inner),
                ui::container(ui::container(ui::space(Length::fixed(30), Length::fixed(30))).style(filled(1)))
                    .width(Length::fill())
                    .height(Length::fill())
                    .align_y(Align::end))
          .width(Length::fill())
          .height(Length::fill());
  // The inner stack's box is listed before the outer one's. The first is at x = 400 - 10 = 390;
  // the second is aligned only vertically, so it stays at x 0 with y = 300 - 30 = 270.
  EXPECT_EQ(above_pane(outer), (std::vector<Rect>{{390, 0, 10, 10}, {0, 270, 30, 30}}));
}

TEST(StackedAbove, TranslucentFillsAreWashesTheChildDraws) {
  const auto washes = [](E layer) {
    const E root = pane_with(std::move(layer));  // the probe reads the tree it was given
    Probe<Msg> probe(root, {400, 300});
    return washes_above(probe.tree(), probe.layout(), *probe.find_id("pane"));
  };
  const auto box = [](float alpha, float width, float height) {
    return ui::container(ui::space(Length::fixed(width), Length::fixed(height))).style(filled(alpha));
  };
  // A highlight over the lower half, with its border: the fill is a wash, the border is cut out.
  ContainerStyle bordered = filled(0.2f);
  bordered.border.width = 1;
  // Two filling children share the column's 300 equally, so the highlight starts at y 150.
  E lower_half =
      ui::column(ui::space(Length::fill(), Length::fill()),
                 ui::container(ui::space()).width(Length::fill()).height(Length::fill()).style(bordered))
          .width(Length::fill())
          .height(Length::fill());
  // The wash spans the whole box, border area included, and carries the fill colour with its
  // alpha.
  EXPECT_EQ(washes(std::move(lower_half)),
            (std::vector<Wash>{{{0, 150, 400, 150}, {0.5f, 0.5f, 0.5f, 0.2f}}}));
  EXPECT_TRUE(washes(top_right(box(1, 80, 20))).empty()) << "an opaque box is cut out, not washed";
  EXPECT_TRUE(washes(top_right(box(0, 80, 20))).empty()) << "a transparent box draws nothing";
  // Even at half opacity the box counts as a wash rather than as a cut-out.
  EXPECT_EQ(washes(top_right(box(0.5f, 80, 20))),
            (std::vector<Wash>{{{320, 0, 80, 20}, {0.5f, 0.5f, 0.5f, 0.5f}}}));
  EXPECT_TRUE(washes(ui::space(Length::fill(), Length::fill())).empty());
}

TEST(StackedAbove, APaneScrollBarIsNotDrawnAboveButIsListedOnItsOwn) {
  // The bar is told which pane it belongs to by the same number that terminal_pane is given.
  const auto bar = [](std::uint64_t pane) {
    return ui::container(ui::pane_scrollbar(pane))
        .width(Length::fill())
        .height(Length::fill())
        .align_x(Align::end);
  };
  const E over = pane_with(bar(1));
  Probe<Msg> probe(over, {400, 300});
  const std::uint32_t pane = *probe.find_id("pane");
  EXPECT_TRUE(drawn_above(probe.tree(), probe.layout(), pane).empty()) << "the pane still draws beneath it";
  // The bar hugs the right edge over the full height, so its x is the window width less its own
  // width.
  EXPECT_EQ(scroll_bars_above(probe.tree(), probe.layout(), pane),
            (std::vector<Rect>{{400 - kPaneScrollbarWidth, 0, kPaneScrollbarWidth, 300}}));

  // The same two layers in reverse order.
  E under =
      ui::stack(bar(1),
                ui::container(ui::terminal_pane(1).id("pane")).width(Length::fill()).height(Length::fill()))
          .width(Length::fill())
          .height(Length::fill());
  Probe<Msg> below(under, {400, 300});
  EXPECT_TRUE(scroll_bars_above(below.tree(), below.layout(), *below.find_id("pane")).empty())
      << "a bar in a layer below the pane is covered by it";
}

}  // namespace
}  // namespace velbrin::element
