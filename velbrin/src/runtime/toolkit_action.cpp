/*
 * Numbers windows from one atomic counter; relaxed order suffices because only uniqueness matters.
 */
#include "runtime/toolkit_action.h"

#include <atomic>
#include <cstdint>

namespace velbrin::runtime {

WindowId next_window_id() {
  static std::atomic<std::uint64_t> counter{1};
  return WindowId{counter.fetch_add(1, std::memory_order_relaxed)};
}

}  // namespace velbrin::runtime
