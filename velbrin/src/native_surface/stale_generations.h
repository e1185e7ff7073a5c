#pragma once

// Which native surfaces of a pane are out of date, by the generation each was created in.

#include <cstdint>
#include <vector>

namespace velbrin::native_surface {

struct SurfaceGeneration {
  std::uint64_t id = 0;
  std::uint64_t generation = 0;
  friend bool operator==(const SurfaceGeneration&, const SurfaceGeneration&) = default;
};

// Every id, in order; with `all_but_newest`, every id but that of the pair with the highest
// generation (the last such pair when several share it), and of any exact copy of that pair.
std::vector<std::uint64_t> stale_generation_ids(const std::vector<SurfaceGeneration>& surfaces,
                                                bool all_but_newest);

}  // namespace velbrin::native_surface
