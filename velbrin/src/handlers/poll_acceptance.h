#pragma once

// Whether a status poll's result may still be applied: it must answer the watch list as it is now,
// and be later than the last result taken, which it then becomes. A result that waited in the
// queue while the list changed, or that an earlier poll overtook, is dropped.

#include <cstdint>
#include <vector>

#include "app_streams/opencode_target.h"

namespace velbrin::handlers {

bool accept_opencode_poll(std::uint64_t& last_generation, std::uint64_t generation,
                          const std::vector<app_streams::OpenCodeTarget>& request,
                          const std::vector<app_streams::OpenCodeTarget>& current);

}  // namespace velbrin::handlers
