/*
 * Checks which node answers a pointer at a given place, and what a view sends back when it is
 * used. Most tests build a tree with the ui functions and hand it to a probe, which presses,
 * hovers, scrolls or selects and returns the messages that result. Stacked layers, clipping and
 * nesting decide the winner, so the trees use fixed box sizes that let each position be worked out
 * by hand. Two helper trees, a dialog over a window and a card with tips, serve the table-driven
 * tests. A probe keeps its hover, its scroll offsets and its messages between calls, so the order
 * of steps within a test matters.
 */
#include <gtest/gtest.h>

#include "element/hit_test.h"
#include "element/probe.h"
#include "test_message.h"

namespace velbrin::element {
namespace {

using testing::E;
using testing::Msg;
using testing::ui;

E box(float w, float h) { return ui::space(Length::fixed(w), Length::fixed(h)); }
E filler() { return ui::space(Length::fill(), Length::fill()); }

// A window of 200 x 100: a button at the top-left, a dialog stacked over everything with a
// dismissing backdrop and an opaque card of 60 x 40 in the middle holding a button.
E dialog_window() {
  // The lowest layer has its button at 0..40 x 0..20, and the filler takes the rest of the window.
  E content = ui::column(ui::button(box(40, 20)).padding(0).on_press(Msg{"under", ""}), filler())
                  .width(Length::fill())
                  .height(Length::fill());
  // The opaque wrapper keeps a press on the card's blank part from reaching the backdrop; without
  // it, a click beside the inner button would dismiss the dialog.
  E card = ui::opaque(
      ui::container(ui::button(box(20, 10)).padding(0).on_press(Msg{"ok", ""})).width(60).height(40));
  E backdrop = ui::mouse_area(ui::container(filler()).width(Length::fill()).height(Length::fill()))
                   .on_press(Msg{"dismiss", ""});
  // Centring puts the card at x (200 - 60) / 2 = 70 and y (100 - 40) / 2 = 30. The container
  // around it fills the window but takes no presses, so a point beside the card still reaches the
  // backdrop.
  E frame = ui::stack(backdrop, ui::container(card).width(Length::fill()).height(Length::fill()).center());
  return ui::stack(content, frame);
}

struct PressCase {
  const char* name;
  Point at;
  std::vector<std::string> tags;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class DialogPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(DialogPress, ReachesTheTopmostLayerOnly) {
  const E root = dialog_window();
  Probe<Msg> probe(root, {200, 100});
  std::vector<std::string> tags;
  // Only the tags are compared, in the order in which the press emits its messages.
  for (const Msg& m : probe.press_at(GetParam().at)) tags.push_back(m.tag);
  EXPECT_EQ(tags, GetParam().tags);
}

INSTANTIATE_TEST_SUITE_P(Element, DialogPress,
                         ::testing::Values(
                             // The card spans 70..130 x 30..70; its button 70..90 x 30..40.
                             PressCase{"card_button", {75, 35}, {"ok"}},
                             PressCase{"card_blank_area_is_swallowed", {120, 60}, {}},
                             PressCase{"beside_the_card_dismisses", {150, 50}, {"dismiss"}},
                             PressCase{"button_under_the_backdrop_is_not_reached", {10, 10}, {"dismiss"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HitTest, InnermostPressableWinsAndDisabledButtonsFallThrough) {
  // The buttons lie at x 0..10 and 10..20, and the mouse area shrinks to that row of 20 x 10. A
  // press at 15 meets the button without a message and goes on to the area around it, while 50, 50
  // is outside the area altogether.
  const E root = ui::mouse_area(ui::row(ui::button(box(10, 10)).padding(0).on_press(Msg{"close", ""}),
                                        ui::button(box(10, 10)).padding(0)))
                     .on_press(Msg{"tab", ""});
  Probe<Msg> probe(root, {100, 100});
  EXPECT_EQ(probe.press_at({5, 5}), (std::vector<Msg>{{"close", ""}}));
  EXPECT_EQ(probe.press_at({15, 5}), (std::vector<Msg>{{"tab", ""}}))
      << "a button without message is disabled";
  EXPECT_TRUE(probe.press_at({50, 50}).empty());
}

TEST(HitTest, PressCatcherEmitsBeforeTheButtonInside) {
  // The catcher sends its own message first and lets the press go on, unlike a mouse area, which
  // stays silent when a button inside it answers. The point 5, 15 lies on the plain box under the
  // button, so only the catcher speaks.
  const E root = ui::press_catcher(
      ui::column(ui::button(box(10, 10)).padding(0).on_press(Msg{"button", ""}), box(10, 10)),
      Msg{"panel", ""});
  Probe<Msg> probe(root, {100, 100});
  EXPECT_EQ(probe.press_at({5, 5}), (std::vector<Msg>{{"panel", ""}, {"button", ""}}));
  EXPECT_EQ(probe.press_at({5, 15}), (std::vector<Msg>{{"panel", ""}}));
}

TEST(HitTest, ScrolledAwayNodesAreNotHit) {
  // The second button lies at y 30..60 inside a viewport 30 high. The point at 45 is within its
  // rectangle but outside the clip, so nothing is hit until the content moves up by 30 and brings
  // the button to 0..30.
  const E root = ui::scrollable(ui::column(ui::button(box(50, 30)).padding(0).on_press(Msg{"first", ""}),
                                           ui::button(box(50, 30)).padding(0).on_press(Msg{"second", ""})))
                     .height(30);
  Probe<Msg> probe(root, {100, 100});
  EXPECT_EQ(probe.press_at({10, 10}), (std::vector<Msg>{{"first", ""}}));
  EXPECT_TRUE(probe.press_at({10, 45}).empty()) << "below the viewport, clipped";
  // The first argument is the node's pre-order index, here the scrollable at the root.
  probe.scroll(0, {0, 30});
  EXPECT_EQ(probe.press_at({10, 10}), (std::vector<Msg>{{"second", ""}}));
}

TEST(HitTest, CursorFollowsTheNodeUnderThePointer) {
  // In pre-order the mouse area is 1, its box 2, the two inputs 3 and 4, and the editor 5. The
  // second input has no input handler, and that alone makes it read-only.
  const E root = ui::column(ui::mouse_area(box(10, 10)).interaction(CursorShape::resize_horizontal),
                            ui::text_input("", "").width(50).on_input([](std::string s) {
                              return Msg{"in", s};
                            }),
                            ui::text_input("", "").width(50), ui::text_editor("x").width(50).read_only());
  const FlatTree flat = flatten(root);
  const Layout lay = layout(flat, {100, 200}, FixedAdvanceMeasurer{});
  auto at = [&](std::uint32_t i) {
    // One pixel inside the corner keeps the point off the shared edge between neighbours.
    const Rect r = lay[i].bounds;
    return cursor_at(flat, lay, {r.x + 1, r.y + 1});
  };
  EXPECT_EQ(at(1), CursorShape::resize_horizontal);
  EXPECT_EQ(at(3), CursorShape::text);
  EXPECT_EQ(at(4), CursorShape::none) << "read-only input";
  EXPECT_EQ(at(5), CursorShape::not_allowed);
}

TEST(Probe, FindsByIdTextAndRoleAndMapsValues) {
  const E root = ui::column(ui::text_input("Name", "bob")
                                .id("name")
                                .on_input([](std::string s) {
                                  return Msg{"name", s};
                                })
                                .on_submit(Msg{"go", ""}),
                            ui::button(ui::text("Save")).on_press(Msg{"save", ""}),
                            ui::toggler(true).on_toggle([](bool on) {
                              return Msg{"switch", on ? "on" : "off"};
                            }),
                            ui::pick_list({"a", "b"}, 0).on_select([](std::size_t i) {
                              return Msg{"pick", std::to_string(i)};
                            }));
  Probe<Msg> probe(root);
  const auto name = probe.find_id("name");
  ASSERT_TRUE(name);
  EXPECT_EQ(probe.input(*name, "alice"), (std::vector<Msg>{{"name", "alice"}}));
  EXPECT_EQ(probe.submit(*name), (std::vector<Msg>{{"go", ""}}));
  const auto save = probe.find_pressable("Save");
  ASSERT_TRUE(save);
  EXPECT_EQ(probe.press(*save), (std::vector<Msg>{{"save", ""}}));
  const auto toggler = probe.find_role(Role::toggler);
  ASSERT_EQ(toggler.size(), 1u);
  // The toggler is built switched on, so toggling it reports the opposite state.
  EXPECT_EQ(probe.toggle(toggler[0]), (std::vector<Msg>{{"switch", "off"}}));
  const auto pick = probe.find_role(Role::pick_list)[0];
  EXPECT_EQ(probe.select(pick, 1), (std::vector<Msg>{{"pick", "1"}}));
  EXPECT_TRUE(probe.select(pick, 2).empty()) << "no such option";
  // A pick list is found by the text of its option, and the whole text has to match: "Name" and
  // "Save" both contain an "a" but are not returned.
  EXPECT_EQ(probe.find_text("a"), std::vector<std::uint32_t>{pick});
  // The probe collects the messages of all calls: input, submit, press, toggle and the one valid
  // select. The rejected option adds none.
  EXPECT_EQ(probe.messages().size(), 5u);
}

TEST(Probe, HoverDrivesTheButtonStatus) {
  auto style = [](ButtonStatus s) {
    return ButtonStyle{.background = s == ButtonStatus::hovered ? std::optional(kWhite) : std::nullopt};
  };
  const E root = ui::row(ui::button(box(10, 10)).style(style).on_press(Msg{"a", ""}),
                         ui::button(box(10, 10)).style(style));
  Probe<Msg> probe(root);
  // The buttons are nodes 1 and 3, as each is followed by its box.
  probe.hover(0 + 1);
  EXPECT_EQ(probe.button_status(1), ButtonStatus::hovered);
  EXPECT_EQ(probe.button_style(1).background, kWhite);
  // The second argument says that the pointer is held down, which turns a hovered button into a
  // pressed one.
  EXPECT_EQ(probe.button_status(1, true), ButtonStatus::pressed);
  // Only one node is hovered at a time, so moving to the second button returns the first to
  // active. The second has no message and stays disabled even under the pointer.
  probe.hover(3);
  EXPECT_EQ(probe.button_status(1), ButtonStatus::active);
  EXPECT_EQ(probe.button_status(3), ButtonStatus::disabled);
}

// A card of 200 x 40 whose whole header carries a tip, with a corner button of its own tip
// stacked over the header's right end, and a tip nested inside the header's anchor.
E card_with_tips() {
  // The nested anchor is the left 20 x 20 of the header, so a point there is inside two anchors at
  // once and the inner one has to win.
  E nested = ui::tooltip(box(20, 20), ui::text("nested"), TooltipPosition::top);
  E header = ui::tooltip(ui::row(nested, box(180, 40)), ui::text("location"), TooltipPosition::top);
  // The container spans the card's width to push the button to the right end, but it has no tip of
  // its own. A point over its empty part therefore still shows the header's tip.
  E corner = ui::container(ui::tooltip(ui::button(box(20, 20)).padding(0).on_press(Msg{"actions", ""}),
                                       ui::text("actions"), TooltipPosition::top))
                 .width(Length::fill())
                 .align_x(Align::end);
  // The corner comes last and so lies on top. The box of 60 under the header makes the card 100
  // high and leaves an area with no anchor.
  return ui::stack(ui::column(header, box(200, 60)), corner);
}

struct TipCase {
  const char* name;
  Point at;
  const char* tip;  // the tip's text, or empty for none
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class OneTip : public ::testing::TestWithParam<TipCase> {};

TEST_P(OneTip, ShowsOnlyTheInnermostTopmostTip) {
  const E root = card_with_tips();
  Probe<Msg> probe(root, {200, 100});
  probe.hover_at(GetParam().at);
  const std::uint32_t shown = probe.shown_tooltip();
  if (std::string_view(GetParam().tip).empty()) {
    EXPECT_EQ(shown, kNoNode);
    return;
  }
  ASSERT_NE(shown, kNoNode);
  // A tooltip's first child is its anchor and its second is the tip.
  const std::uint32_t tip = probe.tree().child(shown, 1);
  EXPECT_EQ(std::get<TextProps>(probe.tree().node(tip).props).content, GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(Element, OneTip,
                         ::testing::Values(
                             // The corner button spans 180..200 x 0..20 over the header.
                             TipCase{"corner_button_over_the_header", {190, 10}, "actions"},
                             TipCase{"header_beside_the_button", {100, 10}, "location"},
                             TipCase{"header_below_the_button", {190, 30}, "location"},
                             TipCase{"nested_anchor", {10, 10}, "nested"},
                             TipCase{"outside_every_anchor", {100, 70}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HitTest, NoTipShowsThroughAMenuBackdropAboveItsAnchor) {
  E backdrop = ui::mouse_area(ui::container(filler()).width(Length::fill()).height(Length::fill()))
                   .on_press(Msg{"dismiss", ""});
  // At 100, 10 the same card shows "location" on its own, so the backdrop alone is what hides the
  // tip here.
  const E root = ui::stack(card_with_tips(), backdrop);
  Probe<Msg> probe(root, {200, 100});
  probe.hover_at({100, 10});
  EXPECT_EQ(probe.shown_tooltip(), kNoNode);
}

}  // namespace
}  // namespace velbrin::element
