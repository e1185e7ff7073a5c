#pragma once

// The program's two callbacks for the renderer's set-once slots.

#include <cstdint>

namespace velbrin::app_qt {

// Whether the top-level window around the window with this native handle is recorded as
// covered; false for a handle that names no live window of this process.
bool root_window_flag(std::uint64_t native_handle);
// The renderer's form of the same answer, as a byte.
std::uint8_t window_occlusion_hook(std::uint64_t native_handle);

// A portable frame report for the native frame worker registered under `key` (kind in `value`,
// serial in `generation`).
void portable_fallback_hook(std::uint64_t key, std::uint64_t value, std::uint64_t generation);

// Fills both slots when they are still empty (the occlusion slot first).
void register_toolkit_hooks();

}  // namespace velbrin::app_qt
