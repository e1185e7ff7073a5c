#pragma once

// The location picker dialog: where a new agent session starts. Its header names the target and
// step, its body lists what the step chooses from, and its footer holds the key hints and the
// buttons; every control answers with a picker message.

#include <optional>

#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "project_catalog/state.h"

namespace velbrin::view {

// The dialog over the window while a picker is open; none without one.
std::optional<AppElement> location_picker_dialog_view(const app::ProjectCatalogState& catalog,
                                                      const app::LookState& look);

}  // namespace velbrin::view
