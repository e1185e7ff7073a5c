/*
 * Checks the side panel's width against a table of window widths, modes and custom settings,
 * including a setting that is not a number.
 */
#include <gtest/gtest.h>

#include <limits>

#include "workspace/side_panel_geometry.h"

namespace velbrin::view {
namespace {

TEST(SidePanel, WidthFromTheWindowAndTheSetting) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Auto matches (1230 − 44) × 0.24 = 284.64 and stops at 340. A custom width is capped at (600 −
  // 44) × 0.4 = 222.4; NaN counts as 250 before that cap, and 180 is the floor even in a window
  // 100 wide.
  const struct {
    float width;
    app::SidePanelMode mode;
    float custom;
    float expected;
  } cases[] = {
      {1230, app::SidePanelMode::Auto, 0, 284.64f}, {600, app::SidePanelMode::Custom, 480, 222.4f},
      {1230, app::SidePanelMode::Custom, nan, 250}, {600, app::SidePanelMode::Custom, nan, 222.4f},
      {3000, app::SidePanelMode::Auto, 0, 340},     {100, app::SidePanelMode::Custom, 100, 180},
  };
  for (const auto& c : cases) {
    app::WindowState window;
    window.window_size = {c.width, 800};
    window.side_panel_mode = c.mode;
    window.side_panel_px = c.custom;
    EXPECT_NEAR(side_panel_width(window), c.expected, 0.01f) << c.width << " " << c.custom;
  }
}

}  // namespace
}  // namespace velbrin::view
