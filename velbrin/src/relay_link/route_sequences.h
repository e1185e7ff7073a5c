#pragma once

// The last route sequence one sender used per payload kind; every kind starts at 1.

#include <cstdint>
#include <map>
#include <string>

#include "base/expected.h"

namespace velbrin::relay_link {

using RouteSequenceTable = std::map<std::uint8_t, std::uint64_t>;

expected<std::uint64_t, std::string> next_sealed_route_sequence(RouteSequenceTable& table, std::uint8_t kind);

}  // namespace velbrin::relay_link
