#pragma once

// Choosing a command palette row: the palette closes and the row's action runs.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/app_state.h"
#include "app_runtime/task.h"

namespace velbrin::handlers {

// Runs the highlighted result's action (its secondary one when `secondary`). A closed palette,
// a highlight outside the results, or a missing secondary action do nothing and leave the
// palette open.
app::Task run_palette_item(app::App& app, bool secondary,
                           const std::optional<std::filesystem::path>& claude_config_dir);

// Highlights `row` of the results first when one is given (a row past the results runs nothing),
// then runs the highlighted result.
app::Task choose_palette_row(app::App& app, std::optional<std::uint64_t> row, bool secondary,
                             const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::handlers
