#pragma once

// The command palette over its window: the search input, the category tabs and the ranked rows.

#include <optional>

#include "app_runtime/look_state.h"
#include "app_runtime/shortcuts_state.h"
#include "app_runtime/view_element.h"
#include "palette/state.h"
#include "workspace/state.h"

namespace velbrin::view {

// The palette's overlay (backdrop and card) for this window; none when it is shown elsewhere or
// closed.
std::optional<AppElement> palette_view(const app::PaletteState& palette, const app::WorkspaceState& workspace,
                                       const app::LookState& look, const app::ShortcutsState& shortcuts,
                                       app::WindowId window);

}  // namespace velbrin::view
