/*
 * Counts up per kind in the caller's table, without a lock of its own: 1, 2, 3.
 */
#include "relay_link/route_sequences.h"

#include <limits>

namespace velbrin::relay_link {

expected<std::uint64_t, std::string> next_sealed_route_sequence(RouteSequenceTable& table,
                                                                std::uint8_t kind) {
  auto [entry, inserted] = table.try_emplace(kind, 1);
  if (inserted) return 1;
  // Checked before the increment, which would wrap to 0; the entry stays at the maximum, so later
  // calls fail too.
  if (entry->second == std::numeric_limits<std::uint64_t>::max())
    return fail(std::string("sealed route sequence is exhausted"));
  return ++entry->second;
}

}  // namespace velbrin::relay_link
