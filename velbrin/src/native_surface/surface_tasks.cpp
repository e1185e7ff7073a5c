/*
 * Runs the stop of one surface as a blocking job and reports it as `NativeSurfaceStopFinished`,
 * whether the stop worked, failed or the job itself broke down. The frame worker is told to stop
 * on the caller's thread, its reference is dropped inside the job, and the surface is stopped
 * last.
 */
#include "native_surface/surface_tasks.h"

#include <utility>

#include "native_frame/frame_worker.h"
#include "native_surface/barrier_jobs.h"
#include "native_surface/messages.h"
#include "runtime/app_message.h"
#include "runtime/job_outcome.h"

namespace velbrin::native_surface {

runtime::Task native_surface_stop_task(NativeStopKind kind, runtime::WindowId window,
                                       std::uint64_t generation,
                                       std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                       native_pane::ReleaseTicket ticket, std::chrono::nanoseconds timeout,
                                       std::shared_ptr<native_frame::NativeFrameWorker> frame_worker) {
  // Has to come before the job drops its reference, or that drop could wait on a thread that was
  // not told to stop.
  if (frame_worker) native_frame::stop_native_frame_worker(*frame_worker->shared);
  // Copies the three ids, so that a broken job still answers for the same kind, window and
  // generation.
  auto failed = [kind, window, generation](const runtime::JoinFailure& failure) -> runtime::AppMessage {
    return NativeSurfaceStopFinished{
        kind, window, "native terminal surface stop task: " + runtime::join_failure_text(failure),
        generation};
  };
  return runtime::job_task(
      [kind, window, generation, ticket, timeout, surface = std::move(surface),
       frame_worker = std::move(frame_worker)]() mutable -> runtime::AppMessage {
        // The last reference to a stopped frame worker joins its thread.
        frame_worker.reset();
        std::optional<std::string> error;
        if (surface) {
          // A null surface skips this and answers without an error. The stop gets the ticket's own
          // generation; `generation` just labels the answer.
          const expected<void, std::string> stopped =
              stop_native_surface_job({std::move(surface), ticket, timeout, std::nullopt, ticket.generation});
          if (!stopped) error = stopped.error();
        }
        return NativeSurfaceStopFinished{kind, window, std::move(error), generation};
      },
      failed);
}

}  // namespace velbrin::native_surface
