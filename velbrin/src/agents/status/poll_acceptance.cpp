#include "agents/status/poll_acceptance.h"

namespace velbrin::agents {
namespace {

template <class Target>
bool accept(std::uint64_t& last_generation, std::uint64_t generation, const std::vector<Target>& request,
            const std::vector<Target>& current) {
  if (request != current || generation <= last_generation) return false;
  last_generation = generation;
  return true;
}

}  // namespace

bool accept_opencode_poll(std::uint64_t& last_generation, std::uint64_t generation,
                          const std::vector<OpenCodeTarget>& request,
                          const std::vector<OpenCodeTarget>& current) {
  return accept(last_generation, generation, request, current);
}

bool accept_codex_poll(std::uint64_t& last_generation, std::uint64_t generation,
                       const std::vector<LocalStatusTarget>& request,
                       const std::vector<LocalStatusTarget>& current) {
  return !current.empty() && accept(last_generation, generation, request, current);
}

}  // namespace velbrin::agents
