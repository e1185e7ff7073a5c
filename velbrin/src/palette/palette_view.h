#pragma once

// The command palette over its window: the search input, the category tabs and the ranked rows.

#include <optional>

#include "palette/state.h"
#include "runtime/look_state.h"
#include "runtime/shortcuts_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::palette {

// The palette's overlay (backdrop and card) for this window; none when it is shown elsewhere or
// closed.
std::optional<runtime::AppElement> palette_view(const PaletteState& palette,
                                                const runtime::WorkspaceState& workspace,
                                                const runtime::LookState& look,
                                                const runtime::ShortcutsState& shortcuts,
                                                runtime::WindowId window);

}  // namespace velbrin::palette
