/*
 * Keeps the process's one slot as a function-local static, built at first use.
 */
#include "gpu/toolkit_hooks.h"

namespace velbrin::gpu {

SetOnceSlot<PortableFallbackCallback>& portable_fallback_slot() {
  static SetOnceSlot<PortableFallbackCallback> slot;
  return slot;
}

}  // namespace velbrin::gpu
