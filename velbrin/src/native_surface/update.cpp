/*
 * Routes the four answers of the surface's tasks to their handlers and returns the follow-up task.
 * An attach or stop result may clear the way for a deferred step, so those two also try to resume
 * one. A hide result can instead finish the barrier through a callback that takes the overlay
 * step.
 */
#include "native_surface/update.h"

#include <utility>

#include "base/overloaded.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/overlay_barriers.h"
#include "native_surface/surface_lifecycle.h"

namespace velbrin::native_surface {

runtime::Task update_native_surface(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                    runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                                    runtime::FamilyMessage<NativeSurfaceMessages>& message,
                                    const NativeSurfaceContext& context) {
  const OverlayOpener& open = context.open;
  return message.visit(Overloaded{
      [&](NativeSurfaceAttachFinished& attached) {
        // A statement of its own, because two arguments of `batch_two_tasks` could be evaluated in
        // either order, and the resume has to see the state the handler left.
        runtime::Task task =
            handle_native_surface_attached(native_surface, claims, workspace, attached, open);
        return runtime::batch_two_tasks(std::move(task),
                                        resume_deferred_step(native_surface, claims, workspace, open));
      },
      [&](NativeSurfaceStopFinished& stopped) {
        runtime::Task task = handle_native_surface_stopped(native_surface, stopped);
        return runtime::batch_two_tasks(std::move(task),
                                        resume_deferred_step(native_surface, claims, workspace, open));
      },
      [&](NativeSurfaceVisibleFinished& visible) {
        return handle_native_visible_result(native_surface, claims, workspace, visible, context.dock_back);
      },
      [&](NativeSurfaceHideFinished& hidden) {
        // The callback captures by reference, so it holds for the length of this call and must not
        // be kept for a later task.
        return handle_native_hide_result(
            native_surface, claims, workspace, notice, hidden, Clock::now(), open, [&](OpenOverlayStep step) {
              return finish_native_surface_barrier(native_surface, claims, workspace, std::move(step), open);
            });
      },
  });
}

}  // namespace velbrin::native_surface
