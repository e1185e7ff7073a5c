// Must not compile: a family's update that hides its variants behind a catch-all arm.

#include "base/overloaded.h"
#include "native_surface/messages.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::runtime {

Task update_with_a_catch_all(FamilyMessage<native_surface::NativeSurfaceMessages>& message) {
  return message.visit(Overloaded{
      [](native_surface::NativeSurfaceAttachFinished&) { return Task{}; },
      [](auto&) { return Task{}; },
  });
}

}  // namespace velbrin::runtime
