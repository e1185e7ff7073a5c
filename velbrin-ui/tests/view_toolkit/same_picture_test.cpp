/*
 * Checks that paints_same tells a view rebuilt unchanged from one that would look different. A
 * case edits one field of a default Look; both Looks are built, laid out and reconciled, and
 * paints_same gets both trees, both layouts and the diff.
 */
#include "element/same_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "element/probe.h"
#include "test_message.h"

namespace velbrin::element {
namespace {

using testing::E;
using testing::Msg;
using testing::ui;

// What a view might vary between two passes; the defaults give the same picture.
struct Look {
  std::string title = "Title";
  Color button_colour = kWhite;  // only inside the button's style function
  float width = 120;
  bool extra = false;
  std::optional<Color> icon_tint;  // only inside the icon's style function
};

E view(const Look& look) {
  // The colours are captured by value in the style functions and appear nowhere else in the tree,
  // so a difference shows only when those functions are called and their results compared.
  const Color colour = look.button_colour;
  const std::optional<Color> tint = look.icon_tint;
  std::vector<E> items;
  items.push_back(ui::text(look.title).size(12));
  items.push_back(
      ui::button(ui::space(Length::fixed(look.width), Length::fixed(20))).style([colour](ButtonStatus) {
        return ButtonStyle{.background = colour};
      }));
  items.push_back(ui::svg(SvgHandle{"<svg/>"}, 12, 12).style([tint](SvgStatus) { return SvgStyle{tint}; }));
  if (look.extra) items.push_back(ui::text("more"));
  return ui::column(std::move(items));
}

bool same(const Look& before, const Look& after) {
  const E a = view(before);
  const E b = view(after);  // probes read the trees they were given
  // Both probes use the same window size, so differing places can come only from the Look. Width
  // 200 instead of 120 must count as a change.
  const Probe<Msg> first(a, {400, 300});
  const Probe<Msg> second(b, {400, 300});
  return paints_same(first.tree(), first.layout(), second.tree(), second.layout(),
                     reconcile(first.tree(), second.tree()));
}

TEST(SamePicture, OnlyAnEqualTreeInEqualPlacesWithEqualLooksPaintsTheSame) {
  const struct {
    const char* what;
    std::function<void(Look&)> change;
    bool same;
  } cases[] = {
      {"rebuilt unchanged", [](Look&) {}, true},
      {"a text", [](Look& l) { l.title = "Other"; }, false},
      {"a colour inside a button's style function", [](Look& l) { l.button_colour = kBlack; }, false},
      {"a tint inside an icon's style function", [](Look& l) { l.icon_tint = kBlack; }, false},
      {"a size, which moves the nodes after it", [](Look& l) { l.width = 200; }, false},
      {"a node added", [](Look& l) { l.extra = true; }, false},
  };
  for (const auto& c : cases) {
    Look after;
    c.change(after);
    EXPECT_EQ(same(Look{}, after), c.same) << c.what;
  }
}

}  // namespace
}  // namespace velbrin::element
