#pragma once

// Writing all of some bytes into a terminal through its non-blocking master side, waiting with
// poll while the child's input queue is full. The wait ends once the bytes are through, once no
// process holds the terminal open any more (a full queue then stays full for good), or at the
// deadline when there is one.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/expected.h"

namespace velbrin::os {

// How long a write may wait for room; none: for as long as the child may still read.
using WriteDeadline = std::optional<std::chrono::steady_clock::time_point>;

struct PtyWriteFailure {
  // The system's error (EIO once nothing holds the terminal); none when the deadline passed.
  std::optional<int> error_number;
  std::size_t written = 0;  // what went through before the failure
};

expected<void, PtyWriteFailure> write_all_waiting(int fd, std::string_view bytes, WriteDeadline deadline);

}  // namespace velbrin::os
