#pragma once

// Which bookkeeping a native surface's stop result belongs to: the lifecycle (window and
// generation) or a stale surface stopped on its own (its stale-stop id).

#include <cstdint>

namespace velbrin::native_surface {

enum class NativeStopKind : std::uint8_t { Lifecycle, Stale };

}  // namespace velbrin::native_surface
