#pragma once

// The update of the command palette's messages.

#include <filesystem>
#include <functional>
#include <optional>

#include "app_runtime/message_family.h"
#include "app_runtime/overlay_request.h"
#include "app_runtime/task.h"
#include "palette/messages.h"
#include "palette/slices.h"
#include "panes/pane_grids.h"

namespace velbrin::handlers {

// What the family takes from the update besides the slices.
struct PaletteContext {
  bool isolated = false;
  // Opening the palette is an overlay request.
  OverlayRequest request_overlay;
  // Claude Code's per-process session files, looked up only when a row runs.
  std::function<std::optional<std::filesystem::path>()> claude_config_dir;
  view::WindowContentView content;  // sizes the pane a row's resumed session starts in
};

app::Task update_palette(const PaletteSlices& slices, app::FamilyMessage<app::PaletteMessages>& message,
                         const PaletteContext& context);

}  // namespace velbrin::handlers
