#pragma once

// The process-wide occlusion table: per top-level window (by its native handle) the occlusion
// byte the application last recorded when the window went between visible and covered. Readable
// from any thread, the renderer's included.

#include <cstdint>

namespace velbrin::os {

using NativeWindowHandle = std::uint64_t;

void record_window_occlusion(NativeWindowHandle window, std::uint8_t occlusion);
// Drops the window's entry once the window is gone.
void forget_window_occlusion(NativeWindowHandle window);
// The recorded byte, or 0 when nothing is recorded for the window.
std::uint8_t window_occlusion(NativeWindowHandle window);
// The window's flag: whether something other than "visible" is recorded for this top-level.
bool window_flag_lookup(NativeWindowHandle top_level);

}  // namespace velbrin::os
