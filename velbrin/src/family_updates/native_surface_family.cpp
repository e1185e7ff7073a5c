#include "family_updates/family_updates.h"

#include "base/overloaded.h"

namespace velbrin::app {

// Panes draw into GL widgets of the host, so no native surface task runs and none answers.
Task update_family(UpdateScope&, FamilyMessage<NativeSurfaceMessages>& message) {
  return message.visit(Overloaded{
      [](NativeSurfaceAttachFinished&) { return Task{}; },
      [](NativeSurfaceStopFinished&) { return Task{}; },
      [](NativeSurfaceVisibleFinished&) { return Task{}; },
      [](NativeSurfaceHideFinished&) { return Task{}; },
  });
}

}  // namespace velbrin::app
