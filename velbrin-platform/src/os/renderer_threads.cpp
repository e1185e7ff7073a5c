/*
 * Passes the header's variable name and value to the own-variable setter.
 */
#include "os/renderer_threads.h"

#include "base/own_variables.h"

namespace velbrin::os {

void limit_software_renderer_threads() {
  set_own_variable(kSoftwareRendererThreadsVariable, kSoftwareRendererThreads);
}

}  // namespace velbrin::os
