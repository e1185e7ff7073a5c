#pragma once

// Whether a status poll's result may still be applied: it must answer the watch list as it is now,
// and be later than the last result taken, which it then becomes. A result that waited in the
// queue while the list changed, or that an earlier poll overtook, is dropped.

#include <cstdint>
#include <vector>

#include "agents/status/local_status_target.h"
#include "agents/status/opencode_target.h"

namespace velbrin::agents {

bool accept_opencode_poll(std::uint64_t& last_generation, std::uint64_t generation,
                          const std::vector<OpenCodeTarget>& request,
                          const std::vector<OpenCodeTarget>& current);

// For the Codex bindings a local poll advances: `request` and `current` are the Codex targets
// of the polled and the current watch list; with no Codex pane watched nothing is taken.
bool accept_codex_poll(std::uint64_t& last_generation, std::uint64_t generation,
                       const std::vector<LocalStatusTarget>& request,
                       const std::vector<LocalStatusTarget>& current);

}  // namespace velbrin::agents
