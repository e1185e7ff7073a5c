// The native terminal surface's tasks: each answers with the outcome its job saw and the values its
// caller handed in, so that the handler can tell a current result from an old one.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "../idle_native_device.h"
#include "app/message_families.h"
#include "native_frame/frame_worker.h"
#include "native_pane/surface_signal.h"
#include "native_surface/surface_tasks.h"
#include "native_surface/wait_tasks.h"

namespace velbrin::native_surface {
namespace {

using namespace std::chrono_literals;
using native_pane::HideWaitResult;

std::shared_ptr<native_pane::NativeTerminalSurface> idle_surface() {
  auto surface = running_surface();
  EXPECT_NE(surface, nullptr);
  return surface;
}

template <class T>
T answer_of(const runtime::Task& task) {
  EXPECT_EQ(task.items.size(), 1u);
  const runtime::AppMessage message = std::get<runtime::BlockingJob>(task.items.front()).run();
  const T* answer = message.get_if<T>();
  EXPECT_NE(answer, nullptr);
  return answer != nullptr ? *answer : T{};
}

TEST(NativeSurfaceTasks, TheHideSliceAnswersWithWhatTheSurfaceOrItsFrameWorkerDid) {
  // A released claim with nothing drawn is hidden as soon as the worker sees it.
  const auto surface = idle_surface();
  ASSERT_TRUE(native_pane::claim_native_surface_frame(surface, 1));
  const native_pane::ReleaseTicket ticket = native_pane::release_native_surface_frame(*surface);
  const auto hidden = answer_of<NativeSurfaceHideFinished>(
      hide_wait_task(SurfaceHide{surface, ticket.generation, ticket.claim_sequence}, 41, 20s));
  EXPECT_EQ(hidden.result, runtime::Outcome<HideWaitResult>(HideWaitResult::Hidden));
  EXPECT_EQ(hidden.overlay_sequence, 41u);

  // A frame worker that has stopped will never hand the pane over.
  const auto worker = native_frame::start_native_frame_worker(901, idle_surface(), {}, {});
  native_frame::stop_native_frame_worker(*worker->shared);
  const auto exited = answer_of<NativeSurfaceHideFinished>(hide_wait_task(FrameWorkerHide{worker}, 42, 0ns));
  EXPECT_EQ(exited.result, runtime::Outcome<HideWaitResult>(HideWaitResult::WorkerExited));
  EXPECT_EQ(exited.overlay_sequence, 42u);

  // A frame worker with nothing to hand over has nothing to wait for.
  const auto idle_worker = native_frame::start_native_frame_worker(902, idle_surface(), {}, {});
  const auto settled =
      answer_of<NativeSurfaceHideFinished>(hide_wait_task(FrameWorkerHide{idle_worker}, 43, 20s));
  EXPECT_EQ(settled.result, runtime::Outcome<HideWaitResult>(HideWaitResult::Hidden));
}

TEST(NativeSurfaceTasks, TheStopClosesTheSurfaceAndCarriesItsGenerationBack) {
  const auto surface = idle_surface();
  const native_pane::ReleaseTicket ticket = native_pane::release_native_surface_frame(*surface);
  const auto worker = native_frame::start_native_frame_worker(903, surface, {}, {});
  const runtime::Task stop = native_surface_stop_task(NativeStopKind::Lifecycle, runtime::WindowId{6}, 12,
                                                      surface, ticket, 20s, worker);
  EXPECT_EQ(native_frame::native_frame_status(*worker), native_frame::NativeFrameState::Stopped)
      << "the frame worker stops before the job runs";
  const auto stopped = answer_of<NativeSurfaceStopFinished>(stop);
  EXPECT_EQ(stopped,
            (NativeSurfaceStopFinished{NativeStopKind::Lifecycle, runtime::WindowId{6}, std::nullopt, 12}));
  EXPECT_TRUE(surface->signal->state.closed) << "the surface was torn down";
}

}  // namespace
}  // namespace velbrin::native_surface
