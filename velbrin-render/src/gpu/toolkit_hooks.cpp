#include "gpu/toolkit_hooks.h"

namespace velbrin::gpu {

SetOnceSlot<WindowOcclusionCallback>& window_occlusion_slot() {
  static SetOnceSlot<WindowOcclusionCallback> slot;
  return slot;
}

SetOnceSlot<PortableFallbackCallback>& portable_fallback_slot() {
  static SetOnceSlot<PortableFallbackCallback> slot;
  return slot;
}

}  // namespace velbrin::gpu
