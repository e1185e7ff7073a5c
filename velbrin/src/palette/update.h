#pragma once

// The update of the command palette's messages.

#include <filesystem>
#include <functional>
#include <optional>

#include "palette/messages.h"
#include "palette/slices.h"
#include "panes/pane_grids.h"
#include "runtime/message_family.h"
#include "runtime/overlay_request.h"
#include "runtime/task.h"

namespace velbrin::palette {

// What the family takes from the update besides the slices.
struct PaletteContext {
  bool isolated = false;
  // Opening the palette is an overlay request.
  runtime::OverlayRequest request_overlay;
  // Claude Code's per-process session files, looked up only when a row runs.
  std::function<std::optional<std::filesystem::path>()> claude_config_dir;
  panes::WindowContentView content;  // sizes the pane a row's resumed session starts in
};

runtime::Task update_palette(const PaletteSlices& slices, runtime::FamilyMessage<PaletteMessages>& message,
                             const PaletteContext& context);

}  // namespace velbrin::palette
