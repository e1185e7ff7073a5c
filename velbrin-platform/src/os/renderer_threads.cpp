#include "os/renderer_threads.h"

#include <atomic>
#include <cstdlib>

namespace velbrin::os {
namespace {

std::atomic<bool>& limited_here() {
  static std::atomic<bool> limited{false};
  return limited;
}

}  // namespace

void limit_software_renderer_threads() {
  if (std::getenv(kSoftwareRendererThreadsVariable) != nullptr) return;
  ::setenv(kSoftwareRendererThreadsVariable, kSoftwareRendererThreads, 0);
  limited_here() = true;
}

bool software_renderer_threads_limited_here() { return limited_here(); }

}  // namespace velbrin::os
