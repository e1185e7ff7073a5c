#include <gtest/gtest.h>

#include <limits>

#include "runtime/side_panel_geometry.h"

namespace velbrin::runtime {
namespace {

TEST(SidePanel, WidthFromTheWindowAndTheSetting) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float width;
    SidePanelMode mode;
    float custom;
    float expected;
  } cases[] = {
      {1230, SidePanelMode::Auto, 0, 284.64f},
      {600, SidePanelMode::Custom, 480, 222.4f},
      {1230, SidePanelMode::Custom, nan, 250},
      {600, SidePanelMode::Custom, nan, 222.4f},
      {3000, SidePanelMode::Auto, 0, 340},
      {100, SidePanelMode::Custom, 100, 180},
      // A window whose width is not known yet counts as none.
      {nan, SidePanelMode::Auto, 0, 180},
  };
  for (const auto& c : cases) {
    WindowState window;
    window.window_size = {c.width, 800};
    window.side_panel_mode = c.mode;
    window.side_panel_px = c.custom;
    EXPECT_NEAR(side_panel_width(window), c.expected, 0.01f) << c.width << " " << c.custom;
  }
}

TEST(SidePanel, ANarrowWindowFoldsThePanelAwaySoTheTerminalKeepsTheWidth) {
  const float infinity = std::numeric_limits<float>::infinity();
  const struct {
    float width;
    bool collapsed;
    bool shown;
    float inset;
  } cases[] = {
      {1230, false, true, kSidePanelStripWidth + 284.64f + kSidePanelHandleWidth},
      // Two fifths right of the strip still hold the least panel.
      {494, false, true, kSidePanelStripWidth + 180 + kSidePanelHandleWidth},
      {533, false, true, kSidePanelStripWidth + 195.6f + kSidePanelHandleWidth},
      // Narrower, the panel would take more than two fifths: the terminal gets the window.
      {493, false, false, kSidePanelStripWidth},
      {208, false, false, kSidePanelStripWidth},
      {infinity, false, false, kSidePanelStripWidth},
      {1230, true, false, kSidePanelStripWidth},
  };
  for (const auto& c : cases) {
    WindowState window;
    window.window_size = {c.width, 800};
    window.side_panel_collapsed = c.collapsed;
    EXPECT_EQ(side_panel_shown(window), c.shown) << c.width;
    EXPECT_NEAR(side_panel_inset(window), c.inset, 0.01f) << c.width;
  }
}

}  // namespace
}  // namespace velbrin::runtime
