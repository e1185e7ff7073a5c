#pragma once

// The "Add project" target chooser: this computer, the WSL distributions and the catalog's SSH
// hosts; a pick goes on to the project editor.

#include <optional>

#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "project_catalog/state.h"

namespace velbrin::view {

// The card over the window's content while the chooser is open; none while it is closed.
std::optional<AppElement> add_project_chooser_view(const app::ProjectCatalogState& catalog,
                                                   const app::LookState& look);

}  // namespace velbrin::view
