/*
 * Lays out 300 random trees and checks what must hold for any tree: finite rectangles, no negative
 * sizes, scroll offsets within their limits and a root no larger than the window. A seeded maker
 * builds each tree recursively, and the test then flattens it, lays it out and walks its nodes.
 * Failures print the seed, which is enough to build the same tree again with the same standard
 * library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "element/layout.h"
#include "test_message.h"

namespace velbrin::element {
namespace {

using testing::E;
using testing::ui;

// Random trees of every container kind with every length kind, padding and limits.
class TreeMaker {
 public:
  explicit TreeMaker(unsigned seed) : rng_(seed) {}

  E make(int depth) {
    // Each level passes on a smaller depth and zero gives a leaf, so the recursion ends.
    E e = depth <= 0 ? leaf() : branch(depth);
    // Each setter draws from the shared generator, so adding, removing or moving one changes the
    // tree that a seed stands for.
    return std::move(e)
        .width(length())
        .height(length())
        .padding(pick(0, 3) == 0 ? 4.0f : 0.0f)
        .max_width(pick(0, 4) == 0 ? 120.0f : kUnbounded);
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  Length length() {
    switch (pick(0, 3)) {
      case 0:
        return Length::shrink();
      case 1:
        return Length::fill();
      case 2:
        // The portion starts at 1, so a fill never has a weight of zero.
        return Length::fill_portion(static_cast<std::uint16_t>(pick(1, 1000)));
      default:
        return Length::fixed(static_cast<float>(pick(0, 300)));
    }
  }
  E leaf() {
    switch (pick(0, 3)) {
      case 0:
        return ui::text(std::string(static_cast<std::size_t>(pick(0, 40)), 'x') + " y z");
      case 1:
        return ui::text_input("p", "v");
      case 2:
        return ui::pick_list({"a", "bbbb"}, std::nullopt);
      default:
        return ui::space();
    }
  }
  E branch(int depth) {
    std::vector<E> children;
    // At least one child is needed, because the tooltip case takes the first one and drops the
    // others.
    const int n = pick(1, 4);
    for (int k = 0; k < n; ++k) children.push_back(make(depth - 1));
    switch (pick(0, 5)) {
      case 0:
        return ui::row(std::move(children)).spacing(3);
      case 1:
        return ui::column(std::move(children)).spacing(2);
      case 2:
        return ui::stack(std::move(children));
      case 3:
        return ui::scrollable(ui::column(std::move(children)));
      case 4:
        return ui::row(std::move(children)).wrap(2);
      default:
        return ui::tooltip(ui::container(std::move(children.front())), ui::text("tip"), TooltipPosition::top);
    }
  }
  std::mt19937 rng_;
};

TEST(LayoutRandom, SizesAreFiniteAndWithinTheWindow) {
  const FixedAdvanceMeasurer m;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    TreeMaker maker(seed);
    const E root = maker.make(4);
    const FlatTree flat = flatten(root);
    // Every node is asked to scroll far past the right end and slightly before the top, so both
    // ends of the clamping are exercised.
    const Layout lay = layout(flat, {640, 480}, m, [](std::uint32_t) { return Point{1e9f, -5}; });
    for (std::uint32_t i = 0; i < flat.size(); ++i) {
      const Rect r = lay[i].bounds;
      ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
                  std::isfinite(r.height))
          << "seed " << seed << " node " << i;
      ASSERT_GE(r.width, 0) << "seed " << seed << " node " << i;
      ASSERT_GE(r.height, 0) << "seed " << seed << " node " << i;
      ASSERT_GE(lay[i].scroll.x, 0) << "seed " << seed;
      ASSERT_GE(lay[i].scroll.y, 0) << "seed " << seed;
      // Content narrower than its viewport would give a negative limit, so the limit is then 0.
      ASSERT_LE(lay[i].scroll.x, std::max(0.0f, lay[i].content.width - lay[i].viewport.width))
          << "seed " << seed;
    }
    // Only the root is held to the window; nodes inside a scrollable may well be larger.
    ASSERT_LE(lay[0].bounds.width, 640) << "seed " << seed;
    ASSERT_LE(lay[0].bounds.height, 480) << "seed " << seed;
  }
}

}  // namespace
}  // namespace velbrin::element
