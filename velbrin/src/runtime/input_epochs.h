#pragma once

// Per-window input epochs: a claim made or removed for a window moves its epoch on, so pane
// events stamped before that no longer act.

#include <cstdint>

#include "runtime/ids.h"
#include "runtime/input_claims_state.h"

namespace velbrin::runtime {

// The window's epoch; 0 for a window that never had one.
std::uint64_t window_input_epoch(const InputClaimsState& claims, WindowId window);

// The next epoch of the counter becomes the window's. The counter running out stops the program.
void bump_native_input_epoch(InputClaimsState& claims, WindowId window);

}  // namespace velbrin::runtime
