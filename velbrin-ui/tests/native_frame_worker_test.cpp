#include "native_frame/frame_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "native_pane/surface_worker.h"
#include "testing/eventually.h"
#include "testing/fake_surface_device.h"

namespace velbrin::native_frame {
namespace {

using std::chrono::seconds;
using testing_support::eventually;

constexpr std::uint64_t kOwner = 41;  // the window
constexpr std::uint64_t kPane = 5;

// A window's worker on a surface whose window is a fake, and its pane `kPane`.
struct Pane {
  // The worker goes first: its thread calls back into the counters.
  std::shared_ptr<testing_support::DeviceLog> log = std::make_shared<testing_support::DeviceLog>();
  std::atomic<int> redraws{0};
  std::atomic<int> stops{0};
  std::atomic<int> rebuilds{0};
  std::shared_ptr<const gpu::TerminalPrimitive> picture = std::make_shared<gpu::TerminalPrimitive>();
  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  std::shared_ptr<NativeFrameWorker> worker;

  Pane() {
    surface = *native_pane::create_native_terminal_surface(
        std::make_unique<testing_support::FakeSurfaceDevice>(log), native_pane::SurfaceContent::Terminal,
        std::nullopt);
    worker = start_native_frame_worker(
        kOwner, surface, [this] { ++redraws; }, [this] { ++stops; });
  }

  NativeFrameJob job(FrameRect rect = {10, 10, 300, 200}, std::uint64_t pane = kPane) {
    NativeFrameJob job{pane, {rect, {0, 0, 800, 600}, 1, {800, 600}}, picture, nullptr};
    job.rebuild = [this] {
      ++rebuilds;
      return std::make_shared<const gpu::TerminalPrimitive>();
    };
    return job;
  }
  bool reaches(NativeFrameState state, std::uint64_t pane = kPane) {
    return eventually([&] { return native_frame_status(*worker, pane) == state; }, seconds(20));
  }
  std::vector<std::string> draws() {
    std::vector<std::string> calls = log->take();
    std::erase_if(calls, [](const std::string& call) { return !call.starts_with("draw"); });
    return calls;
  }
  // Reads the pane's part in the worker.
  template <class Read>
  auto locked(Read read, std::uint64_t pane = kPane) {
    std::lock_guard lock(worker->shared->mutex);
    return read(worker->shared->members[pane]);
  }
  bool log_has(const std::string& call) {
    std::lock_guard lock(log->mutex);
    return std::find(log->calls.begin(), log->calls.end(), call) != log->calls.end();
  }
};

TEST(NativeFrameWorkerTest, AFrameShownNativelyMakesThePaneExclusiveOnce) {
  Pane pane;
  EXPECT_EQ(submit_native_frame(*pane.worker, pane.job()), NativeFrameState::Warming);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  EXPECT_TRUE(eventually([&] { return pane.redraws > 0; }, seconds(20)));
  EXPECT_EQ(pane.draws().size(), 1u);
  // The same job every frame renders nothing more.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(submit_native_frame(*pane.worker, pane.job()), NativeFrameState::Exclusive);
  EXPECT_EQ(pane.locked([](const FrameMember& s) { return s.submit_count; }), 1u);
  // A new picture is rendered at once.
  pane.picture = std::make_shared<gpu::TerminalPrimitive>();
  submit_native_frame(*pane.worker, pane.job());
  EXPECT_TRUE(
      eventually([&] { return pane.locked([](const FrameMember& s) { return s.rendered_sequence; }) == 2; },
                 seconds(20)));
}

TEST(NativeFrameWorkerTest, TerminalOutputReRendersAFreshFrame) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  // Output may have come since the draw prepared its picture: the surface is given a fresh one.
  EXPECT_EQ(pane.rebuilds.load(), 1);
  EXPECT_EQ(pane.locked([&](const FrameMember& s) { return s.pending->picture; }), pane.picture)
      << "the draw's next submission of its picture is nothing new";
  const std::function<bool()> listener = native_frame_listener(pane.worker, kPane);
  EXPECT_TRUE(listener());
  EXPECT_TRUE(eventually([&] { return pane.rebuilds.load() == 2; }, seconds(20)));
  // The draw's picture, submitted again after the re-render, is still nothing new.
  EXPECT_EQ(submit_native_frame(*pane.worker, pane.job()), NativeFrameState::Exclusive);
  EXPECT_EQ(pane.locked([](const FrameMember& s) { return s.submit_count; }), 1u);
  // Another pane's output asks for nothing.
  const std::uint64_t sequence = pane.locked([](const FrameMember& s) { return s.frame_sequence; });
  native_frame_listener(pane.worker, kPane + 1)();
  EXPECT_EQ(pane.locked([](const FrameMember& s) { return s.frame_sequence; }), sequence);
  pane.worker.reset();
  EXPECT_FALSE(listener()) << "a gone worker";
}

TEST(NativeFrameWorkerTest, AReRenderThatFindsNothingNewPresentsNothing) {
  Pane pane;
  NativeFrameJob job = pane.job();
  const auto same = std::make_shared<const gpu::TerminalPrimitive>();
  job.rebuild = [&pane, same] {
    ++pane.rebuilds;
    return same;
  };
  submit_native_frame(*pane.worker, job);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  EXPECT_EQ(pane.draws().size(), 1u);
  // Output the draw's own picture already showed: the rebuild gives the same picture back.
  EXPECT_TRUE(native_frame_listener(pane.worker, kPane)());
  EXPECT_TRUE(eventually(
      [&] {
        return pane.locked([](const FrameMember& s) { return s.rendered_sequence == s.frame_sequence; });
      },
      seconds(20)));
  EXPECT_EQ(pane.rebuilds.load(), 2);
  EXPECT_TRUE(pane.draws().empty()) << "the surface was given the picture it shows";
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::Exclusive);
  // Moved, the same picture is drawn at its new place.
  job.placement.visible_rect->x = 20;
  submit_native_frame(*pane.worker, job);
  std::size_t drawn = 0;
  EXPECT_TRUE(eventually(
      [&] {
        drawn += pane.draws().size();
        return drawn == 1;
      },
      seconds(20)));
}

TEST(NativeFrameWorkerTest, APaneBeyondTheSurfaceBeforeAnythingShowedStaysPortable) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job({700, 10, 300, 200}));
  ASSERT_TRUE(pane.reaches(NativeFrameState::Portable));
  EXPECT_TRUE(pane.draws().empty());
}

TEST(NativeFrameWorkerTest, FallingBackWaitsForThePortablePresentBeforeTheSurfaceLetsGo) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  pane.log->take();
  request_native_fallback(*pane.worker, kPane);
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::FallingBack);
  const std::uint64_t generation = pane.locked([](const FrameMember& s) { return s.generation; });
  report_portable_frame(kOwner, kPane, 0, 9);  // the portable renderer prepared the pane
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(0)), HideBarrier::TimedOut);
  EXPECT_FALSE(pane.log_has("unmap")) << "still covered by the native picture";
  record_portable_frame_presented(*pane.worker, kPane, true, generation);
  EXPECT_EQ(pane.locked([](const FrameMember& s) { return s.hand_over.status; }), 1);
  report_portable_frame(kOwner, kPane, 1, 9);  // and its presentation was acknowledged
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(20)), HideBarrier::HandedOver);
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::Portable);
  EXPECT_TRUE(pane.log_has("unmap"));
}

// Three panes side by side in one window.
constexpr FrameRect kLeft{0, 0, 200, 300}, kMiddle{210, 0, 200, 300}, kRight{420, 0, 200, 300};
constexpr std::uint64_t kSecond = kPane + 1, kThird = kPane + 2;

// Until the pane's portable frame was presented.
void hand_over(std::uint64_t pane, std::uint64_t serial) {
  report_portable_frame(kOwner, pane, 0, serial);
  report_portable_frame(kOwner, pane, 1, serial);
}

TEST(NativeFrameWorkerTest, APaneThatJoinsLeavesTheOthersOnTheSurface) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job(kLeft));
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  EXPECT_EQ(submit_native_frame(*pane.worker, pane.job(kMiddle, kSecond)), NativeFrameState::Warming);
  EXPECT_EQ(native_frame_status(*pane.worker, kPane), NativeFrameState::Exclusive);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive, kSecond));
  submit_native_frame(*pane.worker, pane.job(kRight, kThird));
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive, kThird));
  EXPECT_EQ(pane.log->take(),
            (std::vector<std::string>{
                "init", "unmap", "commit", "wait", "resize 800x600", "move 0,0", "draw 1 800x600", "present",
                "map", "commit", "wait", "draw 2 800x600 [0,0 200x300] [210,0 200x300]", "present",
                "draw 3 800x600 [0,0 200x300] [210,0 200x300] [420,0 200x300]", "present"}))
      << "a pane joining hides nothing";
  EXPECT_EQ(native_frame_status(*pane.worker, kPane), NativeFrameState::Exclusive);
  // Output of one pane redraws the frame with every pane in it.
  EXPECT_TRUE(native_frame_listener(pane.worker, kSecond)());
  EXPECT_TRUE(eventually([&] { return pane.draws().size() == 1; }, seconds(20)));
}

TEST(NativeFrameWorkerTest, APaneThatLeavesStaysOnTheSurfaceUntilItsOwnPortableFrameWasPresented) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job(kLeft));
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  submit_native_frame(*pane.worker, pane.job(kMiddle, kSecond));
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive, kSecond));
  pane.log->take();
  request_native_fallback(*pane.worker, kPane);
  EXPECT_EQ(native_frame_status(*pane.worker, kPane), NativeFrameState::FallingBack);
  EXPECT_EQ(native_frame_status(*pane.worker, kSecond), NativeFrameState::Exclusive);
  // Output of the pane that stays is drawn beside the leaving pane's last picture.
  native_frame_listener(pane.worker, kSecond)();
  EXPECT_TRUE(
      eventually([&] { return pane.log_has("draw 3 800x600 [0,0 200x300] [210,0 200x300]"); }, seconds(20)));
  // Another pane's portable frame hands nothing over.
  hand_over(kThird, 3);
  EXPECT_EQ(native_frame_status(*pane.worker, kPane), NativeFrameState::FallingBack);
  hand_over(kPane, 8);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Portable));
  EXPECT_TRUE(pane.log_has("draw 4 800x600")) << "the next frame goes without the pane";
  EXPECT_FALSE(pane.log_has("unmap")) << "the pane that stays never left the screen";
  EXPECT_EQ(native_frame_status(*pane.worker, kSecond), NativeFrameState::Exclusive);
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(0)), HideBarrier::HandedOver);
}

TEST(NativeFrameWorkerTest, AnOverlayHidesTheSurfaceOnceEveryPaneWasDrawnPortably) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job(kLeft));
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  submit_native_frame(*pane.worker, pane.job(kMiddle, kSecond));
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive, kSecond));
  pane.log->take();
  request_native_fallback(*pane.worker);
  EXPECT_EQ(native_frame_status(*pane.worker, kPane), NativeFrameState::FallingBack);
  EXPECT_EQ(native_frame_status(*pane.worker, kSecond), NativeFrameState::FallingBack);
  hand_over(kSecond, 4);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Portable, kSecond));
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(0)), HideBarrier::TimedOut);
  EXPECT_FALSE(pane.log_has("unmap")) << "the first pane's picture is still up";
  hand_over(kPane, 7);
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(20)), HideBarrier::HandedOver);
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::Portable);
  EXPECT_TRUE(pane.log_has("unmap"));
  // A pane offered again brings the surface back.
  submit_native_frame(*pane.worker, pane.job(kLeft));
  EXPECT_TRUE(pane.reaches(NativeFrameState::Exclusive));
}

TEST(NativeFrameWorkerTest, AFailedSurfaceStopsTheWorker) {
  Pane pane;
  pane.log->presents_left = 0;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Stopped));
  EXPECT_TRUE(eventually([&] { return pane.stops.load() == 1; }, seconds(20)));
  EXPECT_EQ(submit_native_frame(*pane.worker, pane.job()), NativeFrameState::Stopped);
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(0)), HideBarrier::Stopped);
}

TEST(NativeFrameWorkerTest, ASecondWorkerForTheOwnerKeepsItsEntry) {
  Pane pane;
  const auto second = start_native_frame_worker(kOwner, pane.surface, nullptr, nullptr);
  pane.worker.reset();
  report_portable_frame(kOwner, kPane, 0, 77);
  std::lock_guard lock(second->shared->mutex);
  EXPECT_EQ(second->shared->members[kPane].portable_serial, 77u);
}

}  // namespace
}  // namespace velbrin::native_frame
