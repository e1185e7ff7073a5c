/*
 * Wraps the two blocking waits, for a hide and for Visible, as jobs that answer with a message. A
 * failed wait and a broken job fill the same result field, so the receiver has one form of failure
 * to treat.
 */
#include "native_surface/wait_tasks.h"

#include <utility>

#include "native_surface/messages.h"
#include "runtime/app_message.h"
#include "runtime/job_outcome.h"

namespace velbrin::native_surface {

runtime::Task hide_wait_task(HideBarrierTarget target, std::uint64_t sequence,
                             std::chrono::nanoseconds slice) {
  return runtime::job_task(
      [target = std::move(target), sequence, slice]() mutable {
        return runtime::AppMessage(
            NativeSurfaceHideFinished{wait_hide_barrier_job(std::move(target), slice), sequence});
      },
      [sequence](const runtime::JoinFailure& failure) {
        // The sequence is copied into both lambdas, so even a broken job's answer can be matched
        // to its overlay request.
        return runtime::AppMessage(NativeSurfaceHideFinished{
            fail("native terminal surface hide task: " + runtime::join_failure_text(failure)), sequence});
      });
}

runtime::Task visible_wait_task(std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                runtime::WindowId window, std::uint64_t generation) {
  return runtime::job_task(
      [surface = std::move(surface), window, generation]() mutable {
        // Gives the job's own surface reference to the wait; the answer carries the ids alone.
        return runtime::AppMessage(
            NativeSurfaceVisibleFinished{wait_surface_visible_job(std::move(surface)), window, generation});
      },
      [window, generation](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(NativeSurfaceVisibleFinished{
            fail("native terminal surface visible task: " + runtime::join_failure_text(failure)), window,
            generation});
      });
}

}  // namespace velbrin::native_surface
