#pragma once

// The command palette's slice of the application state.

#include <cstdint>
#include <optional>

#include "palette/command_palette.h"

namespace velbrin::palette {

struct PaletteState {
  // The command palette, absent while closed; each opening takes the next generation.
  std::optional<palette::CommandPalette> palette;
  std::uint64_t palette_generation = 0;
};

}  // namespace velbrin::palette
