/*
 * Accepts a poll result by comparing its watch list and generation with the current ones.
 */
#include "handlers/poll_acceptance.h"

namespace velbrin::handlers {

bool accept_opencode_poll(std::uint64_t& last_generation, std::uint64_t generation,
                          const std::vector<app_streams::OpenCodeTarget>& request,
                          const std::vector<app_streams::OpenCodeTarget>& current) {
  // With last_generation at 5, results 4 and 5 are refused, and a refusal leaves it at 5.
  if (request != current || generation <= last_generation) return false;
  last_generation = generation;
  return true;
}

}  // namespace velbrin::handlers
