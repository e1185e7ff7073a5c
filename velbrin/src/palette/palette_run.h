#pragma once

// Choosing a command palette row: the palette closes and the row's action runs.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "palette/slices.h"
#include "panes/pane_grids.h"
#include "runtime/task.h"

namespace velbrin::palette {

// Highlights `row` of the results first when one is given (a row past the results runs nothing),
// then runs the highlighted result's action (its secondary one when `secondary`). A closed
// palette, a highlight outside the results, or a missing secondary action do nothing and leave
// the palette open. A row's agent session opens from the pane the palette was opened over: its
// own pane when one runs it (Claude Code's per-process session files are under
// `claude_config_dir`), else resumed in a new pane sized on `content`.
runtime::Task choose_palette_row(const PaletteSlices& slices, std::optional<std::uint64_t> row,
                                 bool secondary, const panes::WindowContentView& content,
                                 const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::palette
