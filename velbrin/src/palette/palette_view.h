#pragma once

// The command palette over its window: the search input, the category tabs and the ranked rows.

#include <optional>

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

// The palette's overlay (backdrop and card) for this window; none when it is shown elsewhere or
// closed.
std::optional<AppElement> palette_view(const app::App& app, app::WindowId window);

}  // namespace velbrin::view
