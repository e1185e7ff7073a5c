#include "native_surface/update.h"

#include <utility>

#include "base/overloaded.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/overlay_barriers.h"
#include "native_surface/surface_lifecycle.h"

namespace velbrin::native_surface {

app::Task update_native_surface(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                app::WorkspaceState& workspace, app::StatusNoticeState& notice,
                                app::FamilyMessage<app::NativeSurfaceMessages>& message,
                                const NativeSurfaceContext& context) {
  const OverlayOpener& open = context.open;
  return message.visit(Overloaded{
      [&](app::NativeSurfaceAttachFinished& attached) {
        app::Task task = handle_native_surface_attached(native_surface, claims, workspace, attached, open);
        return app::batch_two_tasks(std::move(task),
                                    resume_deferred_step(native_surface, claims, workspace, open));
      },
      [&](app::NativeSurfaceStopFinished& stopped) {
        app::Task task = handle_native_surface_stopped(native_surface, stopped);
        return app::batch_two_tasks(std::move(task),
                                    resume_deferred_step(native_surface, claims, workspace, open));
      },
      [&](app::NativeSurfaceVisibleFinished& visible) {
        return handle_native_visible_result(native_surface, claims, workspace, visible, context.dock_back);
      },
      [&](app::NativeSurfaceHideFinished& hidden) {
        return handle_native_hide_result(
            native_surface, claims, workspace, notice, hidden, Clock::now(), open, [&](OpenOverlayStep step) {
              return finish_native_surface_barrier(native_surface, claims, workspace, std::move(step), open);
            });
      },
  });
}

}  // namespace velbrin::native_surface
