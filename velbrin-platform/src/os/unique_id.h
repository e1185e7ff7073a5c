#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velbrin::os {

// A process-unique identifier: prefix-time-process-sequence, the three numbers in lower-case
// hexadecimal (time in nanoseconds since the Unix epoch, at 100 ns resolution).
// Predictable by design: never use it where a secret or unguessable value is needed.
std::string unique_id(std::string_view prefix);

// The formatting step alone, for callers and tests that supply the parts.
std::string format_unique_id(std::string_view prefix, std::uint64_t unix_nanoseconds,
                             std::uint32_t process_id, std::uint64_t sequence);

}  // namespace velbrin::os
