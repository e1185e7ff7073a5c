#pragma once

// Whether an application window is hidden or covered, as the occlusion stream found it.

#include <cstdint>

#include "runtime/ids.h"

namespace velbrin::workspace {

struct WindowOcclusion {
  runtime::WindowId window;
  std::uint64_t native_handle = 0;
  bool covered = false;
  friend bool operator==(const WindowOcclusion&, const WindowOcclusion&) = default;
};

}  // namespace velbrin::workspace
