// Panes holding a window's surface of diagnostic content on a fake device: where each portable
// draw puts the surface, and when it is hidden.

#include "app_qt/pane_surface_claim.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "native_pane/surface_worker.h"
#include "testing/fake_surface_device.h"

namespace velbrin::app_qt {
namespace {

using native_frame::PixelRect;
using native_pane::SurfacePlacement;

constexpr std::array<std::uint32_t, 2> kViewport{800, 600};

class PaneSurfaceClaimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = *native_pane::create_native_terminal_surface(
        std::make_unique<testing_support::FakeSurfaceDevice>(log_), native_pane::SurfaceContent::Diagnostic,
        std::nullopt);
  }
  // Where the surface is to show, or none while it is to stay hidden.
  std::optional<SurfacePlacement> shown() const {
    std::lock_guard lock(surface_->signal->mutex);
    const native_pane::SignalState& s = surface_->signal->state;
    if (!s.visible) return std::nullopt;
    return s.placement;
  }

  // The surface's place over the pane, with the window's size the layout gave.
  static SurfacePlacement placed(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                 std::uint32_t height) {
    return {x, y, width, height, kViewport[0], kViewport[1]};
  }

  std::shared_ptr<testing_support::DeviceLog> log_ = std::make_shared<testing_support::DeviceLog>();
  std::shared_ptr<native_pane::NativeTerminalSurface> surface_;
};

TEST_F(PaneSurfaceClaimTest, EachDrawPlacesTheSurfaceOverThePaneOrHidesItWhenThePaneHasNoWholePlace) {
  struct Case {
    const char* name;
    std::optional<PixelRect> area;
    std::optional<SurfacePlacement> shown;
  };
  const Case cases[] = {
      {"inside the window", PixelRect{10, 40, 300, 200}, placed(10, 40, 300, 200)},
      {"up to its edges", PixelRect{0, 0, 800, 600}, placed(0, 0, 800, 600)},
      {"past its right edge", PixelRect{600, 40, 201, 200}, std::nullopt},
      {"past its bottom edge", PixelRect{10, 500, 300, 101}, std::nullopt},
      {"no place", std::nullopt, std::nullopt},
  };
  PaneSurfaceClaim pane;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shown first, so that a hide is seen as one.
    pane.drawn(surface_, 1, PixelRect{5, 5, 50, 50}, kViewport);
    ASSERT_EQ(shown(), (placed(5, 5, 50, 50)));
    pane.drawn(surface_, 1, c.area, kViewport);
    EXPECT_EQ(shown(), c.shown);
  }
}

TEST_F(PaneSurfaceClaimTest, AnotherPaneTakesTheSurfaceAndTheFirstLettingGoLeavesItShown) {
  PaneSurfaceClaim left;
  PaneSurfaceClaim right;
  left.drawn(surface_, 1, PixelRect{0, 0, 400, 600}, kViewport);
  right.drawn(surface_, 2, PixelRect{400, 0, 400, 600}, kViewport);
  EXPECT_EQ(shown(), (placed(400, 0, 400, 600)));
  // The first pane is no longer the one to cover: its hide must not take the surface from the other.
  left.drawn(nullptr, 1, PixelRect{0, 0, 400, 600}, kViewport);
  EXPECT_EQ(shown(), (placed(400, 0, 400, 600)));
  left.drop();
  EXPECT_EQ(shown(), (placed(400, 0, 400, 600)));
  // Given the focus back, it claims the surface again.
  left.drawn(surface_, 1, PixelRect{0, 0, 400, 600}, kViewport);
  EXPECT_EQ(shown(), (placed(0, 0, 400, 600)));
}

TEST_F(PaneSurfaceClaimTest, APaneThatLetsGoOrIsHiddenHidesTheSurfaceItCovers) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "no longer the one to cover");
    PaneSurfaceClaim pane;
    pane.drawn(surface_, 1, PixelRect{0, 0, 400, 600}, kViewport);
    ASSERT_TRUE(shown());
    if (hidden)
      pane.drop();
    else
      pane.drawn(nullptr, 1, PixelRect{0, 0, 400, 600}, kViewport);
    EXPECT_EQ(shown(), std::nullopt);
  }
}

}  // namespace
}  // namespace velbrin::app_qt
