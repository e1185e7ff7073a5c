#include "dock/drop_target.h"

#include <gtest/gtest.h>

namespace velbrin::dock {
namespace {

std::string target_text(const std::optional<DropTarget>& target) {
  if (!target) return "none";
  if (const auto* tab = std::get_if<DropIntoTabs>(&*target)) return "tab " + std::to_string(tab->index);
  constexpr const char* kNames[] = {"left", "right", "up", "down"};
  return std::string("split ") + kNames[static_cast<int>(std::get<DropSplit>(*target).direction)];
}

TEST(DropTarget, PointerTable) {
  // A 400 x 335 group: tab bar of 35, body 400 x 300 with edge zones of 120 and 90.
  const IntRect group{0, 0, 400, 335};
  const std::vector<std::int32_t> three_tabs{100, 200, 300};
  struct Case {
    std::int32_t x, y;
    const char* expected;
  };
  const Case cases[] = {
      {40, 10, "tab 0"},       {120, 10, "tab 1"},        {160, 10, "tab 2"},    {260, 10, "tab 3"},
      {390, 10, "tab 3"},      {0, 0, "tab 0"},           {400, 10, "none"},     {10, 335, "none"},
      {-1, 100, "none"},       {200, 185, "tab 3"},       {200, 40, "split up"}, {200, 330, "split down"},
      {10, 200, "split left"}, {390, 200, "split right"}, {130, 200, "tab 3"},   {10, 40, "split up"},
      {10, 330, "split down"}, {399, 334, "split down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(target_text(drop_target(group, three_tabs, kTabBarHeight, c.x, c.y)), c.expected);
  }
}

TEST(DropTarget, OffsetGroupsAndDegenerateSizes) {
  const std::vector<std::int32_t> no_tabs;
  // A group with no tabs: the whole tab bar inserts at 0.
  EXPECT_EQ(target_text(drop_target({100, 50, 500, 385}, no_tabs, kTabBarHeight, 499, 50)), "tab 0");
  // Coordinates are window pixels; the zones follow the group's own corner.
  EXPECT_EQ(target_text(drop_target({100, 50, 500, 385}, no_tabs, kTabBarHeight, 110, 250)), "split left");
  EXPECT_EQ(target_text(drop_target({100, 50, 500, 385}, no_tabs, kTabBarHeight, 300, 235)), "tab 0");
  // A one-pixel body has edge strips of 0 rows: only the side strips remain.
  EXPECT_EQ(target_text(drop_target({0, 0, 10, 36}, no_tabs, kTabBarHeight, 5, 35)), "tab 0");
  EXPECT_EQ(target_text(drop_target({0, 0, 10, 36}, no_tabs, kTabBarHeight, 9, 35)), "split right");
  EXPECT_EQ(target_text(drop_target({0, 0, 10, 35}, no_tabs, kTabBarHeight, 5, 34)), "tab 0");
}

}  // namespace
}  // namespace velbrin::dock
