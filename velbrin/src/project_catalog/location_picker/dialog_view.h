#pragma once

// The location picker dialog: where a new agent session starts. Its header names the target and
// step, its body lists what the step chooses from, and its footer holds the key hints and the
// buttons; every control answers with a picker message.

#include <optional>

#include "catalog_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"

namespace velbrin::project_catalog {

// The dialog over the window while a picker is open; none without one.
std::optional<runtime::AppElement> location_picker_dialog_view(
    const catalog_state::ProjectCatalogState& catalog, const runtime::LookState& look);

}  // namespace velbrin::project_catalog
