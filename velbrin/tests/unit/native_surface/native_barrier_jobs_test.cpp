/*
 * Runs the blocking jobs that wait for a native surface to hide, show or shut down, and checks the
 * result each one reports. Tests with a real worker let it draw into a fake device and read the
 * device's call log afterwards. Tests with a bare surface have no worker, so they set its state by
 * hand and use short timeouts to get a certain answer. In the surface hide and stop tests a frame
 * is claimed and submitted first, then released, and the release ticket tells the job which hide
 * to wait for.
 */
#include "native_surface/barrier_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "native_pane/surface_worker.h"
#include "testing/eventually.h"
#include "testing/fake_surface_device.h"

namespace velbrin::native_surface {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_support::eventually;

constexpr native_pane::SurfacePlacement kPane{10, 20, 300, 200};
constexpr std::uint64_t kOwner = 5;

std::shared_ptr<const gpu::TerminalPrimitive> picture() { return std::make_shared<gpu::TerminalPrimitive>(); }

// A surface whose worker draws into a fake window.
struct Surface {
  // Shared with the fake device and declared before the surface, whose initialiser uses it. The
  // calls can therefore still be read after the surface has been torn down.
  std::shared_ptr<testing_support::DeviceLog> log = std::make_shared<testing_support::DeviceLog>();
  std::shared_ptr<native_pane::NativeTerminalSurface> surface =
      *native_pane::create_native_terminal_surface(std::make_unique<testing_support::FakeSurfaceDevice>(log),
                                                   native_pane::SurfaceContent::Terminal, std::nullopt);

  // Shows a frame and waits until the worker presented it.
  void show() {
    // The ticket belongs to the claim, so the steps must run in this order. A failed ASSERT leaves
    // only this method, not the test that called it.
    const auto claim = native_pane::claim_native_surface_frame(surface, kOwner);
    ASSERT_TRUE(claim);
    const auto ticket = native_pane::submit_native_surface_frame(*claim, kPane, picture(), {});
    ASSERT_TRUE(ticket);
    ASSERT_EQ(native_pane::wait_native_surface_present(*claim, *ticket, seconds(20)),
              native_pane::PresentWaitResult::Presented);
  }
  bool logged(const std::string& call) {
    // The worker thread writes to the same log, so the list is searched under its mutex.
    std::lock_guard lock(log->mutex);
    return std::find(log->calls.begin(), log->calls.end(), call) != log->calls.end();
  }
};

// A surface without a worker: the test decides what the worker acknowledges.
std::shared_ptr<native_pane::NativeTerminalSurface> bare_surface() {
  return std::make_shared<native_pane::NativeTerminalSurface>(native_pane::SurfaceContent::Terminal);
}
native_pane::ReleaseTicket shown_then_released(
    const std::shared_ptr<native_pane::NativeTerminalSurface>& surface) {
  // The frame is submitted but never presented, as no worker runs. The release still returns a
  // ticket, whose hide stays unacknowledged until a test changes the surface's state.
  const auto claim = native_pane::claim_native_surface_frame(surface, kOwner);
  native_pane::submit_native_surface_frame(*claim, kPane, picture(), {});
  return native_pane::release_native_surface_frame(*surface);
}

TEST(NativeBarrierJobsTest, ASurfaceHideIsAcknowledgedByItsWorkerAndTheHandleReleased) {
  Surface s;
  s.show();
  // Taken before the surface is moved into the job, which needs both numbers of the ticket.
  const native_pane::ReleaseTicket ticket = native_pane::release_native_surface_frame(*s.surface);
  // A weak pointer does not keep the surface alive, so it can show whether the job let go of the
  // last reference.
  std::weak_ptr<native_pane::NativeTerminalSurface> watched = s.surface;
  EXPECT_EQ(wait_hide_barrier_job(SurfaceHide{std::move(s.surface), ticket.generation, ticket.claim_sequence},
                                  seconds(20)),
            HideWaitResult::Hidden);
  EXPECT_TRUE(s.logged("unmap"));
  // The job held the last reference: the worker was torn down before it returned.
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(s.logged("release"));
}

TEST(NativeBarrierJobsTest, ASurfaceHideIsSupersededPendingOrEndedWithTheWorker) {
  {
    const auto surface = bare_surface();
    const native_pane::ReleaseTicket ticket = shown_then_released(surface);
    // A zero timeout makes the job look once and return. Nothing has acknowledged the hide, so the
    // answer is Pending.
    EXPECT_EQ(wait_hide_barrier_job(SurfaceHide{surface, ticket.generation, ticket.claim_sequence},
                                    milliseconds(0)),
              HideWaitResult::Pending);
    // A new claim after the hide began: the older wait has been overtaken.
    ASSERT_TRUE(native_pane::claim_native_surface_frame(surface, kOwner + 1));
    // The same ticket gives a different answer now: its claim sequence is no longer the latest
    // one, so this hide can't be confirmed any more.
    EXPECT_EQ(wait_hide_barrier_job(SurfaceHide{surface, ticket.generation, ticket.claim_sequence},
                                    milliseconds(0)),
              HideWaitResult::Superseded);
  }
  {
    const auto surface = bare_surface();
    const native_pane::ReleaseTicket ticket = shown_then_released(surface);
    // A failed worker will never acknowledge the hide. The wait must end on the worker's state and
    // not use up its 20 seconds.
    surface->signal->set_worker_state(native_pane::WorkerState::Failed);
    EXPECT_EQ(
        wait_hide_barrier_job(SurfaceHide{surface, ticket.generation, ticket.claim_sequence}, seconds(20)),
        HideWaitResult::WorkerExited);
  }
}

TEST(NativeBarrierJobsTest, AFrameWorkerHideWaitsForTheHandOverToThePortableRenderer) {
  Surface s;
  const auto worker = native_frame::start_native_frame_worker(kOwner, s.surface, nullptr, nullptr);
  native_frame::NativeFrameJob job{
      kOwner, {native_frame::FrameRect{10, 10, 300, 200}, {0, 0, 800, 600}, 1, {800, 600}}, picture(), [] {
        return picture();
      }};
  native_frame::submit_native_frame(*worker, job);
  // The worker reaches this state on its own thread. The fallback is requested only after that, so
  // there is a native picture to hand over.
  ASSERT_TRUE(eventually(
      [&] { return native_frame::native_frame_status(*worker) == native_frame::NativeFrameState::Exclusive; },
      seconds(20)));
  native_frame::request_native_fallback(*worker);
  // The request alone does not hide the surface; it stays up until the portable renderer has shown
  // its picture.
  EXPECT_EQ(wait_hide_barrier_job(FrameWorkerHide{worker}, milliseconds(0)), HideWaitResult::Pending);

  // Read under the worker's mutex in a lambda, so the lock is released before the calls below.
  const std::uint64_t generation = [&] {
    std::lock_guard lock(worker->shared->mutex);
    return worker->shared->generation;
  }();
  // The portable renderer reports a frame, confirms it as presented under the current generation,
  // and reports the next one. Only after this sequence is the hide expected to resolve.
  native_frame::report_portable_frame(kOwner, 0, 1);
  native_frame::record_portable_frame_presented(*worker, true, generation);
  native_frame::report_portable_frame(kOwner, 1, 1);
  EXPECT_EQ(wait_hide_barrier_job(FrameWorkerHide{worker}, seconds(20)), HideWaitResult::Hidden);
  EXPECT_TRUE(s.logged("unmap"));

  native_frame::stop_native_frame_worker(*worker->shared);
  // The same wait that just returned Hidden now reports the end of the worker, so a stopped worker
  // outweighs the earlier hide.
  EXPECT_EQ(wait_hide_barrier_job(FrameWorkerHide{worker}, seconds(20)), HideWaitResult::WorkerExited);
}

TEST(NativeBarrierJobsTest, AStopTearsTheSurfaceDownAfterItsHide) {
  Surface s;
  s.show();
  const native_pane::ReleaseTicket ticket = native_pane::release_native_surface_frame(*s.surface);
  std::weak_ptr<native_pane::NativeTerminalSurface> watched = s.surface;
  ::testing::internal::CaptureStderr();
  // The surface is moved in, so the job holds the last strong reference and the weak pointer above
  // must have expired once it returns.
  const expected<void, std::string> stopped =
      stop_native_surface_job({std::move(s.surface), ticket, seconds(20), 4, 2});
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(stopped) << stopped.error();
  // That phrase belongs to the message for a hide that was not confirmed, so its absence shows the
  // stop took the regular path.
  EXPECT_EQ(errors.find("resolved as"), std::string::npos) << errors;
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(s.logged("release"));
}

TEST(NativeBarrierJobsTest, AStopWithoutAHideStillTearsDownAndNamesTheState) {
  const auto surface = bare_surface();
  const native_pane::ReleaseTicket ticket = shown_then_released(surface);
  ::testing::internal::CaptureStderr();
  // The surface is copied here, not moved, because its signal is inspected afterwards. With no
  // worker to acknowledge the hide, the 10 milliseconds run out and the state is Pending.
  const expected<void, std::string> stopped =
      stop_native_surface_job({surface, ticket, milliseconds(10), {}, 2});
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("[velbrin] native terminal surface hide barrier resolved as Pending; continuing with "
                        "teardown/join\n"),
            std::string::npos)
      << errors;
  // The surface was closed even though the hide never came; it has no worker to join.
  EXPECT_TRUE(surface->signal->state.closed);
  ASSERT_FALSE(stopped);
  // A failed hide does not end the job, but a failed join is returned as an error. Its text names
  // the hide state as well as the reason.
  EXPECT_EQ(
      stopped.error(),
      "native terminal surface teardown/join failed after hide state Pending: native terminal surface worker "
      "handle disappeared before its teardown/join result was cached");
}

TEST(NativeBarrierJobsTest, AVisibleWaitReturnsTheSurfacesAnswer) {
  Surface s;
  s.show();
  // show() has already waited for the presented frame, so this wait finds the surface visible.
  EXPECT_EQ(wait_surface_visible_job(s.surface), VisibleWaitResult::Visible);
  const auto ended = bare_surface();
  ended->signal->set_worker_state(native_pane::WorkerState::Stopped);
  EXPECT_EQ(wait_surface_visible_job(ended), VisibleWaitResult::WorkerExited);
}

}  // namespace
}  // namespace velbrin::native_surface
