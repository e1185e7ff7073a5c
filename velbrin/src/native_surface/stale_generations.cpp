/*
 * Finds the newest pair in one pass, then collects ids in input order in a second.
 */
#include "native_surface/stale_generations.h"

namespace velbrin::native_surface {

std::vector<std::uint64_t> stale_generation_ids(const std::vector<SurfaceGeneration>& surfaces,
                                                bool all_but_newest) {
  std::vector<std::uint64_t> ids;
  if (surfaces.empty()) return ids;
  const SurfaceGeneration* newest = &surfaces.front();
  for (const SurfaceGeneration& surface : surfaces) {
    // Equality moves the choice forward: generations 3, 5, 5 settle on the third pair, and the
    // second stays stale if its id differs.
    if (surface.generation >= newest->generation) newest = &surface;
  }
  for (const SurfaceGeneration& surface : surfaces) {
    if (!all_but_newest || surface != *newest) ids.push_back(surface.id);
  }
  return ids;
}

}  // namespace velbrin::native_surface
