/*
 * Builds small element trees with the ui functions and reads back what landed in their nodes:
 * properties, handlers, style functions and identifiers. It also flattens a tree into an indexed
 * list, compares nodes for equal properties, and exercises the function wrapper that holds
 * callbacks. No layout is run here, so widths and paddings are checked as requested values, not as
 * rectangles.
 */
#include <gtest/gtest.h>

#include "element/flat_tree.h"
#include "test_message.h"

namespace velbrin::element {
namespace {

using testing::E;
using testing::Msg;
using testing::ui;

TEST(Element, SettersLandOnTheNodeTheyName) {
  E t = ui::text("hello").size(12).line_height(1.3f).color(kWhite).width(Length::fill()).id("greeting");
  const auto* props = t.props_as<TextProps>();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->content, "hello");
  EXPECT_EQ(props->font.size, 12);
  EXPECT_EQ(props->color, kWhite);
  EXPECT_EQ(t.node.layout.width, Length::fill());
  EXPECT_EQ(t.node.id, "greeting");
}

TEST(Element, TextInputDefaultsAndHandlers) {
  E in = ui::text_input("Name", "abc")
             .on_input([](std::string s) {
               return Msg{"edit", std::move(s)};
             })
             .on_submit(Msg{"submit", ""});
  EXPECT_EQ(in.node.layout.width, Length::fill());
  EXPECT_EQ(in.node.layout.padding, Padding::all(5));
  EXPECT_FLOAT_EQ(in.props_as<TextInputProps>()->font.line_height, 1.3f);
  // Handlers are kept apart from the properties and reached through a pointer, so the pointer and
  // then the callback are asserted before the call.
  const auto* h = in.input_handlers();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->on_input);
  EXPECT_EQ(h->on_input("abcd"), (Msg{"edit", "abcd"}));
  EXPECT_EQ(h->on_submit, (Msg{"submit", ""}));
}

TEST(Element, ButtonWithoutMessageHasNoPress) {
  E b = ui::button(ui::text("x"));
  ASSERT_NE(b.press_handlers(), nullptr);
  // A button still has its handler record without a message; only the optional inside it is empty.
  EXPECT_FALSE(b.press_handlers()->on_press.has_value());
  E c = ui::button(ui::text("x")).on_press(Msg{"go", ""});
  EXPECT_EQ(c.press_handlers()->on_press, (Msg{"go", ""}));
}

TEST(Element, StyleFunctionsSeeTheStatus) {
  E b = ui::button(ui::text("x")).style([](ButtonStatus s) {
    return ButtonStyle{.background = s == ButtonStatus::hovered ? std::optional(kWhite) : std::nullopt};
  });
  const auto& style = b.props_as<ButtonProps>()->style;
  EXPECT_EQ(style(ButtonStatus::hovered).background, kWhite);
  EXPECT_FALSE(style(ButtonStatus::active).background.has_value());
}

TEST(Element, FlattenIsPreOrderWithSubtreeBounds) {
  // Pre-order numbering gives column 0, row 1, "a" 2, "b" 3 and "c" 4. A subtree ends one past its
  // last node, so the row's end is 4, which is also where its next sibling starts.
  E root = ui::column(ui::row(ui::text("a"), ui::text("b")), ui::text("c"));
  FlatTree flat = flatten(root);
  ASSERT_EQ(flat.size(), 5u);
  EXPECT_EQ(flat.node(0).role, Role::column);
  EXPECT_EQ(flat.node(1).role, Role::row);
  EXPECT_EQ(flat[1].subtree_end, 4u);
  EXPECT_EQ(flat[3].parent, 1u);
  EXPECT_EQ(flat[3].child_index, 1u);
  EXPECT_EQ(flat.node(4).role, Role::text);
  EXPECT_EQ(flat[4].parent, 0u);
  std::vector<std::uint32_t> children;
  flat.for_each_child(0, [&](std::uint32_t c) { children.push_back(c); });
  EXPECT_EQ(children, (std::vector<std::uint32_t>{1, 4}));
  // The flat tree refers to the original elements instead of copying them, so the root has to
  // outlive it.
  EXPECT_EQ(&flat.element<Msg>(4), &root.children[1]);
}

TEST(Element, SamePropertiesIgnoresStyleFunctionsButNotContent) {
  auto make = [](std::string label) {
    return ui::button(ui::text(std::move(label))).style([](ButtonStatus) { return ButtonStyle{}; });
  };
  E a = make("one");
  E b = make("one");
  E c = make("two");
  EXPECT_TRUE(same_properties(a.node, b.node));
  // Each comparison covers one node without its children, which is why the label texts are
  // compared separately from the buttons around them.
  EXPECT_TRUE(same_properties(a.children[0].node, b.children[0].node));
  EXPECT_FALSE(same_properties(a.children[0].node, c.children[0].node));
}

SvgStyle orange(SvgStatus) { return SvgStyle{Color{1, 0.5f, 0, 1}}; }

TEST(InlineFunction, TakesFunctionsByName) {
  const SvgStyleFn f = orange;
  EXPECT_EQ(f(SvgStatus::idle).tint, (Color{1, 0.5f, 0, 1}));
}

TEST(InlineFunction, LargeCapturesAndCopiesKeepTheirValues) {
  std::string big(100, 'x');
  std::array<char, 200> wide{};
  wide[199] = 'w';
  // The first closure holds only a string, while the second carries 200 more bytes, so the wrapper
  // has to handle both small and large captures.
  InlineFunction<std::string()> small = [big] { return big; };
  InlineFunction<std::string()> heap = [big, wide] { return big + wide[199]; };
  auto small_copy = small;
  auto heap_copy = heap;
  // The copies are taken before this move, so they show that a copy keeps its own captures once
  // the source has given its up. The moved-from wrapper then tests as empty.
  auto moved = std::move(heap);
  EXPECT_EQ(small_copy(), big);
  EXPECT_EQ(heap_copy(), big + "w");
  EXPECT_EQ(moved(), big + "w");
  EXPECT_FALSE(heap);
}

}  // namespace
}  // namespace velbrin::element
