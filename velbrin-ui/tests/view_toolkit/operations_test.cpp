/*
 * Checks widget lookup, focus order, dialog cover, scroll offsets and widget status on small
 * element trees. Each tree is flattened into a FlatTree that numbers a parent before its children,
 * and nodes are then addressed by that number; tests about offsets also run layout first, since
 * they need sizes. Literal indices follow from this numbering, so adding a wrapper to a fixture
 * shifts them. In ui::stack later children lie over earlier ones, which the dialog and bar tests
 * depend on.
 */
#include <gtest/gtest.h>

#include "element/operations.h"
#include "element/status.h"
#include "test_message.h"

namespace velbrin::element {
namespace {

using testing::E;
using testing::Msg;
using testing::ui;

// An input given this handler is editable; one without it counts as read-only and is passed over
// when the focus moves.
auto edit = [](std::string s) { return Msg{"edit", std::move(s)}; };

// Only the outer id carries n. The inner ids repeat in every window, so a tree with two windows
// needs a scope to tell them apart. Alone, the column is node 0, the inputs 1 and 2, the button 3
// and the editor 5.
E window(int n) {
  return ui::column(ui::text_input("", "").id("manager-setup-name").on_input(edit),
                    ui::text_input("", "").id("read-only"),
                    ui::button(ui::text("b")).on_press(Msg{"b", ""}).id("back"),
                    ui::text_editor("").id("manager-setup-workspace"))
      .id("manager-setup-window-" + std::to_string(n));
}

TEST(Operations, ScopedLookupFindsTheIdInsideItsWindow) {
  const E root = ui::row(window(1), window(2));
  const FlatTree flat = flatten(root);
  const std::uint32_t second = find_widget(flat, "manager-setup-window-2");
  const std::uint32_t name = find_widget(flat, "manager-setup-name", "manager-setup-window-2");
  EXPECT_TRUE(is_within(flat, name, second));
  EXPECT_NE(name, find_widget(flat, "manager-setup-name"));
  // A scope that is not in the tree yields kNoNode, with no fallback to the whole tree, where the
  // name does exist.
  EXPECT_EQ(find_widget(flat, "manager-setup-name", "manager-setup-window-9"), kNoNode);
}

TEST(Operations, FocusCyclesOverInputsEditorsAndControlsThatHaveAMessage) {
  const E root = window(1);
  const FlatTree flat = flatten(root);
  const std::uint32_t name = find_widget(flat, "manager-setup-name");
  const std::uint32_t button = find_widget(flat, "back");
  const std::uint32_t workspace = find_widget(flat, "manager-setup-workspace");
  // With nothing focused, forward starts at the first focusable node and backward at the last. The
  // stops are nodes 1, 3 and 5 in tree order, and both ends wrap.
  EXPECT_EQ(focus_next(flat, kNoNode, true), name);
  EXPECT_EQ(focus_next(flat, name, true), button) << "a read-only input is skipped";
  EXPECT_EQ(focus_next(flat, button, true), workspace);
  EXPECT_EQ(focus_next(flat, workspace, true), name);
  EXPECT_EQ(focus_next(flat, name, false), workspace);
  EXPECT_EQ(focus_next(flat, kNoNode, false), workspace);
}

TEST(Operations, HostDrawnControlsTakeTheFocusOnlyWhileTheyHaveAMessage) {
  const auto toggle = [](bool on) { return Msg{"toggle", on ? "on" : "off"}; };
  const auto choose = [](std::size_t i) { return Msg{"choose", std::to_string(i)}; };
  struct Case {
    const char* what;
    E control;
    bool focusable;
  };
  Case cases[] = {
      {"button with a press", ui::button(ui::text("b")).on_press(Msg{"b", ""}), true},
      {"disabled button", ui::button(ui::text("b")), false},
      {"choice list", ui::pick_list({"a", "b"}, std::nullopt).on_select(choose), true},
      {"choice list without a message", ui::pick_list({"a"}, std::nullopt), false},
      {"switch", ui::toggler(true).on_toggle(toggle), true},
      {"check box", ui::checkbox("c", false).on_toggle(toggle), true},
      {"check box without a message", ui::checkbox("c", false), false},
      {"plain text", ui::text("t"), false},
  };
  for (Case& c : cases) {
    const E root = ui::column(std::move(c.control));
    const FlatTree flat = flatten(root);
    // The column is node 0 and its one child node 1, so a focusable control must answer 1. A
    // button's label, at 2, is not a stop.
    EXPECT_EQ(focus_next(flat, kNoNode, true), c.focusable ? 1u : kNoNode) << c.what;
  }
}

TEST(Operations, FocusCyclesInsideTheDialogDrawnOverTheContent) {
  // The content's field, then a dialog over it whose own layout stacks a badge over its card.
  const E root = ui::stack(ui::column(ui::text_input("", "").id("under").on_input(edit)),
                           ui::stack(ui::column(ui::text_input("", "").id("first").on_input(edit),
                                                ui::text_editor("").id("second")),
                                     ui::text("badge")));
  // The content's field is node 2, the dialog's stack 3, its fields 5 and 6 and the badge 7. The
  // badge is drawn last but holds nothing focusable, so it must not win over the card.
  const FlatTree flat = flatten(root);
  const std::uint32_t under = find_widget(flat, "under");
  const std::uint32_t first = find_widget(flat, "first");
  const std::uint32_t second = find_widget(flat, "second");
  EXPECT_EQ(focus_next(flat, kNoNode, true), first) << "the top layer takes the focus";
  EXPECT_EQ(focus_next(flat, kNoNode, false), second);
  EXPECT_EQ(focus_next(flat, first, true), second);
  EXPECT_EQ(focus_next(flat, second, true), first) << "Tab never leaves the dialog";
  EXPECT_EQ(focus_next(flat, first, false), second);
  // The field lies in the stack's first child, which is content and not a layer over it, so the
  // answer is the root, 0. From node 2 the next stop in tree order is 5.
  EXPECT_EQ(focus_layer(flat, under), 0u);
  EXPECT_EQ(focus_next(flat, under, true), first) << "outside any layer the whole window cycles";

  const E bare = ui::column(ui::text("nothing to focus"));
  EXPECT_EQ(focus_next(flatten(bare), kNoNode, true), kNoNode);
}

// The middle layer counts as a dialog because of its mouse_area with a press. The banner has a
// pressable button but no such backdrop, so it takes the focus from nothing only when no dialog is
// open.
TEST(Operations, FromNothingFocusedTabGoesToTheTopmostDialogBeforeABarStackedAboveIt) {
  const auto content = [] { return ui::column(ui::text_input("", "").id("under").on_input(edit)); };
  // A dialog lays a backdrop that takes the presses under its card.
  const auto dialog = [] {
    return ui::stack(ui::mouse_area(ui::space()).on_press(Msg{"dismiss", ""}),
                     ui::container(ui::column(ui::text_input("", "").id("first").on_input(edit),
                                              ui::text_editor("").id("second"))));
  };
  const auto banner = [] {
    return ui::row(ui::text("Update ready"), ui::button(ui::text("Restart")).on_press(Msg{"restart", ""}))
        .id("banner");
  };
  // The order matters: with the banner before the dialog, simply taking the top layer would give
  // the same answer and the backdrop would go untested.
  const E with_dialog = ui::stack(content(), dialog(), banner());
  const FlatTree flat = flatten(with_dialog);
  const std::uint32_t first = find_widget(flat, "first");
  const std::uint32_t second = find_widget(flat, "second");
  EXPECT_EQ(focus_next(flat, kNoNode, true), first) << "the dialog, not the banner over it";
  EXPECT_EQ(focus_next(flat, kNoNode, false), second);
  EXPECT_EQ(focus_next(flat, second, true), first) << "and Tab stays in the dialog";

  // Without a dialog the banner, drawn on top, takes it.
  const E without = ui::stack(content(), banner());
  const FlatTree plain = flatten(without);
  const std::uint32_t banner_node = find_widget(plain, "banner");
  EXPECT_TRUE(is_within(plain, focus_next(plain, kNoNode, true), banner_node));
}

TEST(Operations, TabFromABarOverTheContentStaysAmongTheBarsControls) {
  // A pane's field with a bar stacked over it, and below the pane a button of the window drawn
  // after the bar, so the bar is not the layer of the last focusable node.
  const auto bar = [] {
    return ui::row(ui::text_input("", "").id("query").on_input(edit),
                   ui::button(ui::text("next")).on_press(Msg{"next", ""}).id("next"),
                   ui::button(ui::text("close")).on_press(Msg{"close", ""}).id("close"));
  };
  const auto pane = [](auto... over) {
    return ui::stack(ui::column(ui::text_input("", "").id("under").on_input(edit)), over...);
  };
  const auto status = [] { return ui::button(ui::text("status")).on_press(Msg{"status", ""}).id("status"); };
  const E window = ui::column(pane(bar()), status());
  const FlatTree flat = flatten(window);
  const std::uint32_t query = find_widget(flat, "query");
  const std::uint32_t next = find_widget(flat, "next");
  const std::uint32_t close = find_widget(flat, "close");
  const std::uint32_t under = find_widget(flat, "under");
  // Tree order is under, query, next, close, status. Forward from close returns to query although
  // status is the next focusable node, so the bar bounds the cycle. The content is no such layer,
  // so from under Tab just takes the next node, which is query.
  const struct {
    std::uint32_t from;
    bool forward;
    std::uint32_t to;
    const char* what;
  } cases[] = {
      {query, true, next, "the field's Tab goes on to the bar's first button"},
      {next, true, close, "then to the next one"},
      {close, true, query, "and wraps around inside the bar"},
      {query, false, close, "Shift+Tab wraps backwards inside the bar"},
      {under, true, query, "in the content Tab goes on in tree order over the whole window"},
  };
  for (const auto& c : cases) EXPECT_EQ(tab_target(flat, c.from, c.forward), c.to) << c.what;

  // A dialog open over the bar takes the keyboard from it.
  const auto dialog = [] {
    return ui::stack(ui::mouse_area(ui::space()).on_press(Msg{"dismiss", ""}),
                     ui::container(ui::text_input("", "").id("first").on_input(edit)));
  };
  const E over = ui::stack(ui::column(pane(bar()), status()), dialog());
  const FlatTree with_dialog = flatten(over);
  // The dialog covers the starting field, so the search does not step on to next as before but
  // lands on the dialog's only input.
  EXPECT_EQ(tab_target(with_dialog, find_widget(with_dialog, "query"), true),
            find_widget(with_dialog, "first"));
  EXPECT_EQ(tab_target(with_dialog, find_widget(with_dialog, "under"), true),
            find_widget(with_dialog, "first"));
}

// Two things must hold for cover: the layer comes later in the stack than the field's own, and it
// has a backdrop that takes presses. The banner case breaks the first, as the question lies below
// it; the badge case breaks the second.
TEST(Operations, ADialogDrawnAfterAFieldsLayerCoversItAndNothingElseDoes) {
  const auto dialog = [](const char* id) {
    return ui::stack(ui::mouse_area(ui::space()).on_press(Msg{"dismiss", ""}),
                     ui::container(ui::button(ui::text("Cancel")).on_press(Msg{"cancel", ""}).id(id)));
  };
  const auto bar = [](const char* id) { return ui::row(ui::text_input("", "").id(id).on_input(edit)); };
  const auto window = [&](auto... over) {
    return ui::stack(ui::column(ui::text_input("", "").id("title-search").on_input(edit),
                                ui::stack(ui::text("pane"), bar("query"))),
                     over...);
  };
  const struct {
    const char* what;
    E root;
    const char* field;
    bool covered;
  } cases[] = {
      {"a bar's field with no dialog open", window(), "query", false},
      {"a bar's field under a question", window(dialog("question")), "query", true},
      {"a field of the window itself under a question", window(dialog("question")), "title-search", true},
      {"the question's own button", window(dialog("question")), "question", false},
      {"a banner's field stacked above the question", window(dialog("question"), bar("banner")), "banner",
       false},
      {"a dialog's button under a question over it", window(dialog("first"), dialog("question")), "first",
       true},
      {"a bar's field under a plain layer without a backdrop", window(ui::text("badge")), "query", false},
  };
  for (const auto& c : cases) {
    const FlatTree flat = flatten(c.root);
    const std::uint32_t node = find_widget(flat, c.field);
    ASSERT_NE(node, kNoNode) << c.what;
    EXPECT_EQ(beneath_dialog(flat, node), c.covered) << c.what;
  }
}

TEST(Operations, FocusedIdIsReportedOnlyInsideTheScope) {
  const E root = ui::row(window(1), window(2));
  const FlatTree flat = flatten(root);
  const std::uint32_t name2 = find_widget(flat, "manager-setup-name", "manager-setup-window-2");
  EXPECT_EQ(focused_id_within(flat, "manager-setup-window-2", name2), "manager-setup-name");
  // Window 1 has a widget with this very id, yet the answer is empty: the focused node itself must
  // lie in the scope.
  EXPECT_EQ(focused_id_within(flat, "manager-setup-window-1", name2), std::nullopt);
  EXPECT_EQ(focused_id_within(flat, "manager-setup-window-1", kNoNode), std::nullopt);
}

TEST(Operations, SnapToARelativeOffset) {
  const E root = ui::scrollable(ui::space(Length::fixed(50), Length::fixed(300))).height(100);
  const FlatTree flat = flatten(root);
  const Layout lay = layout(flat, {200, 200}, FixedAdvanceMeasurer{});
  // The fraction applies to the range that can be scrolled, not to the content: 300 in a view of
  // 100 leaves 200, and half of that is 100. A fraction of 2 stops at the end, 200.
  EXPECT_EQ(snap_offset(lay, 0, {0, 0.5f}), (Point{0, 100}));
  EXPECT_EQ(snap_offset(lay, 0, {0, 2}), (Point{0, 200}));
}

// Ten rows 30 high in a list 90 high: 210 of the list lies out of view.
E rows_in_a_list() {
  std::vector<E> rows;
  for (int i = 0; i < 10; ++i) rows.push_back(ui::space(Length::fixed(50), Length::fixed(30)));
  return ui::scrollable(ui::column(std::move(rows))).height(90);
}

TEST(Operations, RevealScrollsTheListAsLittleAsItCanToShowTheRowAndItsMargin) {
  const E root = rows_in_a_list();
  const FlatTree flat = flatten(root);
  // Row 2 ends at 90, so a margin of 2 needs 92 - 90 = 2. Row 4 ends at 150: 152 - 90 = 62. Row 1
  // starts at 30: 30 - 2 = 28. Row 9 would need 302 - 90 = 212 and is held at 210; row 0 would
  // need -2 and is held at 0.
  const struct {
    float offset;
    std::uint32_t row;  // 0-9
    float margin;
    std::optional<float> moved_to;  // none: the list stays
    const char* what;
  } cases[] = {
      {0, 1, 2, std::nullopt, "a row in view stays where it is"},
      {0, 2, 0, std::nullopt, "a row that ends at the view's edge is in view"},
      {0, 2, 2, 2, "but not with a margin below it"},
      {0, 4, 2, 62, "a row below the view comes up to its bottom edge"},
      {150, 1, 2, 28, "a row above the view comes down to its top edge"},
      {0, 9, 2, 210, "the last row's margin cannot scroll past the content"},
      {50, 0, 2, 0, "nor the first row's before it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout lay = layout(flat, {200, 400}, FixedAdvanceMeasurer{}, [&](std::uint32_t) {
      return Point{0, c.offset};
    });
    // The list is node 0 and its column node 1, and each row is a single node, so row i is node 2
    // + i.
    const std::uint32_t row = 2 + c.row;
    const std::vector<ScrollMove> moves = reveal_offsets(flat, lay, row, c.margin);
    if (!c.moved_to) {
      EXPECT_TRUE(moves.empty());
      continue;
    }
    EXPECT_EQ(moves, (std::vector<ScrollMove>{{0, Point{0, *c.moved_to}}}));
    // Laid out at the new offset, the row lies inside the list's view.
    const Layout after = layout(flat, {200, 400}, FixedAdvanceMeasurer{}, [&](std::uint32_t) {
      return Point{0, *c.moved_to};
    });
    const Rect shown = after[row].bounds;
    EXPECT_GE(shown.y, after[0].bounds.y);
    EXPECT_LE(shown.y + shown.height, after[0].bounds.y + after[0].viewport.height);
  }
}

TEST(Operations, RevealMovesEveryScrollableARowLiesInAndLeavesTabStripsAlone) {
  std::vector<E> rows;
  for (int i = 0; i < 10; ++i) rows.push_back(ui::space(Length::fixed(50), Length::fixed(30)).id("row"));
  // The inner list (100 high) starts 150 down a page 120 high; a tab strip sits in the inner list.
  const E root =
      ui::scrollable(
          ui::column(ui::space(Length::fixed(50), Length::fixed(150)),
                     ui::scrollable(
                         ui::column(ui::tab_scroll(
                                        ui::row(ui::space(Length::fixed(500), Length::fixed(30)).id("tab")),
                                        0, {0}, nullptr)
                                        .width(100),
                                    ui::column(std::move(rows))))
                         .height(100)
                         .id("inner"),
                     ui::space(Length::fixed(50), Length::fixed(300))))
          .height(120)
          .id("page");
  const FlatTree flat = flatten(root);
  const std::uint32_t page = find_widget(flat, "page");
  const std::uint32_t inner = find_widget(flat, "inner");
  const std::uint32_t tab = find_widget(flat, "tab");
  // The strip has no id here, so it is reached from the tab through the row around it; the role
  // check guards that nesting.
  const std::uint32_t strip = flat[flat[tab].parent].parent;
  ASSERT_EQ(flat.node(strip).role, Role::scrollable);
  // The strip is scrolled sideways past its tab's start.
  const Layout lay = layout(flat, {400, 400}, FixedAdvanceMeasurer{}, [&](std::uint32_t i) {
    return i == strip ? Point{200, 0} : Point{};
  });
  // The strip shows 100 of 500, so 200 is within its range of 400 and is kept as given.
  ASSERT_EQ(lay[strip].scroll.x, 200);
  // The inner list's seventh row: 30 + 6 * 30 = 210 into the inner list's content.
  const std::uint32_t row = find_widget(flat, "row") + 6;
  ASSERT_EQ(flat.node(row).id, "row");
  // The inner list scrolls 240 - 100 = 140 so the row ends at its bottom edge, 250 down the page;
  // the page then scrolls 250 - 120 = 130 to show that.
  EXPECT_EQ(reveal_offsets(flat, lay, row, 0),
            (std::vector<ScrollMove>{{inner, Point{0, 140}}, {page, Point{0, 130}}}));
  // The tab's strip keeps its own offset; the page scrolls the strip into view, 180 - 120 = 60.
  EXPECT_EQ(reveal_offsets(flat, lay, tab, 0), (std::vector<ScrollMove>{{page, Point{0, 60}}}));
}

TEST(Status, StatusesFollowPointerFocusAndContent) {
  const E root = ui::column(ui::text_input("", "").on_input(edit), ui::text_input("", ""),
                            ui::scrollable(ui::space(Length::fixed(10), Length::fixed(50))).height(100),
                            ui::toggler(true));
  const FlatTree flat = flatten(root);
  const Layout lay = layout(flat, {200, 400}, FixedAdvanceMeasurer{});
  // The flags are true for both inputs; the one with a handler reports focused, the one without
  // reports disabled in spite of them.
  EXPECT_EQ(text_input_status(flat.node(1), true, true),
            (TextInputStatus{TextInputStatus::Kind::focused, true}));
  EXPECT_EQ(text_input_status(flat.node(2), true, true).kind, TextInputStatus::Kind::disabled);
  const ScrollableStatus fits = scrollable_status(lay[3], true, false);
  EXPECT_EQ(fits.kind, ScrollableStatus::Kind::hovered);
  EXPECT_TRUE(fits.vertical_disabled);
  EXPECT_EQ(switch_status(flat.node(5), false), (SwitchStatus{SwitchStatus::Kind::disabled, true}));
}

TEST(Status, UncolouredTextTakesItsButtonsColour) {
  const E root = ui::container(ui::column(ui::button(ui::row(ui::text("in button"))), ui::text("plain")))
                     .style(ContainerStyle{.text_color = kWhite});
  const FlatTree flat = flatten(root);
  // The text at 4 looks past its row to the button at 2, which owns the colour though no style is
  // set on it. The text at 5 has no button above it and ends at the container, 0, which sets
  // text_color.
  EXPECT_EQ(text_colour_owner(flat, 4), 2u);
  EXPECT_EQ(text_colour_owner(flat, 5), 0u);
  const E bare = ui::column(ui::text("x"));
  EXPECT_EQ(text_colour_owner(flatten(bare), 1), kNoNode);
}

}  // namespace
}  // namespace velbrin::element
