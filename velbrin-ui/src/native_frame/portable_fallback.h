#pragma once

// The process-wide native frame registry and the switch back to the portable renderer. A pane
// that hands its frames to a native frame worker registers its switch under a key; the
// renderer asks, through the key, that the pane be drawn by the portable renderer again.

#include <cstdint>
#include <memory>
#include <mutex>

namespace velbrin::native_frame {

struct NativeFrameSwitch {
  std::mutex lock;
  bool portable = true;                   // the portable renderer draws the pane
  std::uint64_t fallback_generation = 0;  // the last generation that asked for the portable renderer
};

// Replaces any switch registered under `key`; the registry keeps only a weak reference.
void register_native_frame(std::uint64_t key, const std::shared_ptr<NativeFrameSwitch>& frame_switch);
void unregister_native_frame(std::uint64_t key);

// Switches the registered pane to the portable renderer; an unknown or released key does
// nothing. `value` is carried by the caller's protocol and not needed here.
void fall_back_to_portable_renderer(std::uint64_t key, std::uint64_t value, std::uint64_t generation);

}  // namespace velbrin::native_frame
