// Two panes of one window and its native frame worker on a fake surface: the pane the surface
// shows and a pane that claims it next, as a split that takes the focus does.

#include "app_qt/pane_native_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "native_pane/surface_worker.h"
#include "testing/eventually.h"
#include "testing/fake_surface_device.h"

namespace velbrin::app_qt {
namespace {

using native_frame::NativeFrameState;
using std::chrono::seconds;
using testing_support::eventually;

constexpr std::uint64_t kWindowKey = 77;

class PaneNativeFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = *native_pane::create_native_terminal_surface(
        std::make_unique<testing_support::FakeSurfaceDevice>(log_), native_pane::SurfaceContent::Terminal,
        std::nullopt);
    worker_ = native_frame::start_native_frame_worker(
        kWindowKey, surface_, [] {}, [] {});
  }
  void TearDown() override {
    native_frame::stop_native_frame_worker(*worker_->shared);
    worker_.reset();
  }

  PaneFrameSource source(std::uint64_t pane) const {
    PaneFrameSource shown;
    shown.widget_id = pane;
    shown.native_frame = worker_;
    shown.native_owner = kWindowKey;
    return shown;
  }
  static native_frame::NativeFramePlacement placement(float x) {
    return {native_frame::FrameRect{x, 40, 300, 200}, {x, 40, 300, 200}, 1, {800, 600}};
  }
  NativeFrameState state() const { return native_frame::native_frame_status(*worker_); }

  std::shared_ptr<testing_support::DeviceLog> log_ = std::make_shared<testing_support::DeviceLog>();
  std::shared_ptr<native_pane::NativeTerminalSurface> surface_;
  std::shared_ptr<native_frame::NativeFrameWorker> worker_;
  gpu::TerminalPrimitive frame_;
};

TEST_F(PaneNativeFrameTest, APaneClaimingTheSurfaceFromAnotherHandsItOverThroughItsOwnPortableDraw) {
  PaneNativeFrame left;
  PaneNativeFrame right;
  ASSERT_TRUE(eventually([&] { return left.offer(source(1), frame_, placement(0)); }, seconds(20)))
      << "the first pane never showed on the surface";

  // The new pane is drawn by the portable renderer while the surface still shows the other one.
  EXPECT_FALSE(right.offer(source(2), frame_, placement(300)));
  EXPECT_EQ(state(), NativeFrameState::FallingBack);
  right.portable_prepared();
  right.portable_presented();
  // Its one portable draw is enough: the first pane draws nothing more (a split leaves it as it
  // was), and the surface must not go on showing its old picture over both.
  EXPECT_TRUE(eventually([&] { return state() != NativeFrameState::FallingBack; }, seconds(20)))
      << "the surface kept the other pane's picture up";
  // Then the new pane has the surface.
  EXPECT_TRUE(eventually([&] { return right.offer(source(2), frame_, placement(300)); }, seconds(20)));
}

TEST_F(PaneNativeFrameTest, APaneHiddenWhileItHandsTheSurfaceOverLetsItGoAtOnce) {
  PaneNativeFrame pane;
  ASSERT_TRUE(eventually([&] { return pane.offer(source(1), frame_, placement(0)); }, seconds(20)));
  // The pane loses the focus: it asks for the hand-over and owes a portable draw...
  PaneFrameSource unfocused = source(1);
  unfocused.native_frame = nullptr;
  EXPECT_FALSE(pane.offer(unfocused, frame_, placement(0)));
  EXPECT_TRUE(pane.awaits_portable_frame());
  // ...but is hidden before it draws, so none will come.
  pane.leave();
  EXPECT_TRUE(eventually([&] { return state() != NativeFrameState::FallingBack; }, seconds(20)))
      << "the surface waits for a draw a hidden pane never makes";
}

}  // namespace
}  // namespace velbrin::app_qt
