#pragma once

// The program's callback for the renderer's set-once slot.

#include <cstdint>

namespace velbrin::app_qt {

// A portable frame report for the native frame worker registered under `key` (kind in `value`,
// serial in `generation`).
void portable_fallback_hook(std::uint64_t key, std::uint64_t value, std::uint64_t generation);

// Fills the slot when it is still empty.
void register_toolkit_hooks();

}  // namespace velbrin::app_qt
