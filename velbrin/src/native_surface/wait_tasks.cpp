#include "native_surface/wait_tasks.h"

#include <utility>

#include "app_runtime/app_message.h"
#include "app_runtime/job_outcome.h"
#include "native_surface/messages.h"

namespace velbrin::native_surface {

app::Task hide_wait_task(HideBarrierTarget target, std::uint64_t sequence, std::chrono::nanoseconds slice) {
  return app::job_task(
      [target = std::move(target), sequence, slice]() mutable {
        return app::AppMessage(
            app::NativeSurfaceHideFinished{wait_hide_barrier_job(std::move(target), slice), sequence});
      },
      [sequence](const app::JoinFailure& failure) {
        return app::AppMessage(app::NativeSurfaceHideFinished{
            fail("native terminal surface hide task: " + app::join_failure_text(failure)), sequence});
      });
}

app::Task visible_wait_task(std::shared_ptr<native_pane::NativeTerminalSurface> surface, app::WindowId window,
                            std::uint64_t generation) {
  return app::job_task(
      [surface = std::move(surface), window, generation]() mutable {
        return app::AppMessage(app::NativeSurfaceVisibleFinished{wait_surface_visible_job(std::move(surface)),
                                                                 window, generation});
      },
      [window, generation](const app::JoinFailure& failure) {
        return app::AppMessage(app::NativeSurfaceVisibleFinished{
            fail("native terminal surface visible task: " + app::join_failure_text(failure)), window,
            generation});
      });
}

}  // namespace velbrin::native_surface
