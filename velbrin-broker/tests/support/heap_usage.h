#pragma once

// Bytes the process's allocator has handed out and not yet taken back, for tests that check what
// the broker keeps per connection.

#include <cstdint>

namespace velbrin::broker::testing {

std::uint64_t heap_bytes_in_use();

}  // namespace velbrin::broker::testing
