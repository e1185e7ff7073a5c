#pragma once

// How many connections a server may hold without starving the rest of its process of
// descriptors.

#include <cstdint>

namespace velbrin {

// The process's soft limit on open descriptors; UINT64_MAX when it has none or it cannot be read.
std::uint64_t open_file_limit();

// At most `wanted`, and never so many that fewer than `reserve` descriptors stay below `limit`
// for everything else; at least one.
std::uint64_t connections_within(std::uint64_t wanted, std::uint64_t limit, std::uint64_t reserve);

}  // namespace velbrin
