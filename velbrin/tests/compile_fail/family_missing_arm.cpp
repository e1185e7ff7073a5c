// Must not compile: a family's update that has no arm for one of its variants.

#include "base/overloaded.h"
#include "native_surface/messages.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::runtime {

Task update_without_an_arm(FamilyMessage<native_surface::NativeSurfaceMessages>& message) {
  return message.visit(Overloaded{
      [](native_surface::NativeSurfaceAttachFinished&) { return Task{}; },
      [](native_surface::NativeSurfaceStopFinished&) { return Task{}; },
      [](native_surface::NativeSurfaceVisibleFinished&) { return Task{}; },
  });
}

}  // namespace velbrin::runtime
