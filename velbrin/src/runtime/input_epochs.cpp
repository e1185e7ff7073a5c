#include "runtime/input_epochs.h"

#include <limits>

#include "diagnostics/panic.h"

namespace velbrin::runtime {

std::uint64_t window_input_epoch(const InputClaimsState& claims, WindowId window) {
  const auto found = claims.input_epochs.find(window);
  return found == claims.input_epochs.end() ? 0 : found->second;
}

void bump_native_input_epoch(InputClaimsState& claims, WindowId window) {
  // An epoch handed out twice would let stale input act; nothing sound is left to do.
  if (claims.input_epoch_counter == std::numeric_limits<std::uint64_t>::max())
    diagnostics::panic("native terminal-surface input epoch exhausted");
  claims.input_epochs.insert_or_assign(window, ++claims.input_epoch_counter);
}

}  // namespace velbrin::runtime
