#pragma once

// The command palette's row that schedules input for the pane the palette was opened over.

#include <optional>

#include "palette/palette_entry.h"
#include "runtime/panes_state.h"

namespace velbrin::palette {

// None without a target pane, or when that pane cannot take scheduled input.
std::optional<PaletteEntry> schedule_input_palette_entry(const runtime::PanesState& panes,
                                                         std::optional<dock::PaneId> target);

}  // namespace velbrin::palette
