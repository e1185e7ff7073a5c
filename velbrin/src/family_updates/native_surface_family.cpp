#include "family_updates/family_updates.h"

#include "base/overloaded.h"
#include "native_surface/redock_transition.h"
#include "native_surface/surface_lifecycle.h"

namespace velbrin::app {

// The hide wait belongs to the overlay barriers, which are not run on this surface yet: nothing
// asks for it.
Task update_family(UpdateScope& scope, FamilyMessage<NativeSurfaceMessages>& message) {
  App& app = scope.app;
  return message.visit(Overloaded{
      [&](NativeSurfaceAttachFinished& attached) {
        return native_surface::handle_native_surface_attached(app, attached);
      },
      [&](NativeSurfaceStopFinished& stopped) {
        return native_surface::handle_native_surface_stopped(app, stopped);
      },
      [&](NativeSurfaceVisibleFinished& visible) {
        return native_surface::handle_native_visible_result(app, visible);
      },
      [](NativeSurfaceHideFinished&) { return Task{}; },
  });
}

}  // namespace velbrin::app
