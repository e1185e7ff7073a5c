// Must not compile: a family's update that has no arm for one of its variants.

#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "base/overloaded.h"
#include "native_surface/messages.h"

namespace velbrin::app {

Task update_without_an_arm(FamilyMessage<NativeSurfaceMessages>& message) {
  return message.visit(Overloaded{
      [](NativeSurfaceAttachFinished&) { return Task{}; },
      [](NativeSurfaceStopFinished&) { return Task{}; },
      [](NativeSurfaceVisibleFinished&) { return Task{}; },
  });
}

}  // namespace velbrin::app
