// Must not compile: a family's update that hides its variants behind a catch-all arm.

#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "base/overloaded.h"
#include "native_surface/messages.h"

namespace velbrin::app {

Task update_with_a_catch_all(FamilyMessage<NativeSurfaceMessages>& message) {
  return message.visit(Overloaded{
      [](NativeSurfaceAttachFinished&) { return Task{}; },
      [](auto&) { return Task{}; },
  });
}

}  // namespace velbrin::app
