#pragma once

// Running a command palette row on the whole application: a row may resume an agent session,
// which starts a pane, so the root hands the palette its session opening.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/app_state.h"
#include "app_runtime/task.h"

namespace velbrin::handlers {

// The palette's run (palette/palette_run.h) with the sessions' files under `claude_config_dir`.
app::Task run_palette_item(app::App& app, bool secondary,
                           const std::optional<std::filesystem::path>& claude_config_dir);
app::Task choose_palette_row(app::App& app, std::optional<std::uint64_t> row, bool secondary,
                             const std::optional<std::filesystem::path>& claude_config_dir);

}  // namespace velbrin::handlers
