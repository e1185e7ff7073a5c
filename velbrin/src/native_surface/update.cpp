#include "app/family_updates.h"

#include "app/overlay_opening.h"
#include "base/overloaded.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/overlay_barriers.h"
#include "native_surface/redock_transition.h"
#include "native_surface/surface_lifecycle.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<NativeSurfaceMessages>& message) {
  App& app = scope.app;
  const native_surface::OverlayOpener open = focus_target_opener(scope);
  return message.visit(Overloaded{
      [&](NativeSurfaceAttachFinished& attached) {
        Task task = native_surface::handle_native_surface_attached(app, attached, open);
        return batch_two_tasks(std::move(task), native_surface::resume_deferred_step(app, open));
      },
      [&](NativeSurfaceStopFinished& stopped) {
        Task task = native_surface::handle_native_surface_stopped(app, stopped);
        return batch_two_tasks(std::move(task), native_surface::resume_deferred_step(app, open));
      },
      [&](NativeSurfaceVisibleFinished& visible) {
        return native_surface::handle_native_visible_result(app, visible);
      },
      [&](NativeSurfaceHideFinished& hidden) {
        return native_surface::handle_native_hide_result(
            app, hidden, native_surface::Clock::now(), open,
            [&open](App& a, native_surface::OpenOverlayStep step) {
              return native_surface::finish_native_surface_barrier(a, std::move(step), open);
            });
      },
  });
}

}  // namespace velbrin::app
