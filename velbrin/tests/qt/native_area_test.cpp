// What of a pane the native surface may cover: strips drawn along the pane's edges are cut off,
// anything else drawn over the pane leaves nothing, and what lies beside the pane is no matter.

#include <gtest/gtest.h>

#include <vector>

#include "app_qt/pane_native_frame.h"

namespace velbrin::app_qt {
namespace {

using element::Rect;

bool same(const std::optional<Rect>& a, const std::optional<Rect>& b) {
  if (!a || !b) return !a && !b;
  return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

TEST(NativeArea, EdgeStripsAreCutOffAndAnythingElseOverThePaneLeavesNothing) {
  const Rect pane{100, 50, 400, 300};
  struct Case {
    const char* name;
    std::vector<Rect> above;
    std::optional<Rect> area;
  };
  const std::vector<Case> cases = {
      {"nothing above", {}, pane},
      {"beside the pane", {{0, 0, 100, 400}, {500, 50, 20, 20}}, pane},
      {"a border on every edge",
       {{100, 50, 400, 1}, {100, 349, 400, 1}, {100, 50, 1, 300}, {499, 50, 1, 300}},
       Rect{101, 51, 398, 298}},
      {"a bar across the top, wider than the pane", {{0, 40, 900, 20}}, Rect{100, 60, 400, 290}},
      {"a card in the middle", {{200, 100, 50, 50}}, std::nullopt},
      {"a corner badge", {{480, 50, 20, 20}}, std::nullopt},
      {"a layer over all of it", {{0, 0, 1000, 1000}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(native_area(pane, c.above), c.area)) << c.name;
}

}  // namespace
}  // namespace velbrin::app_qt
