#pragma once

// The "Add project" target chooser: this computer, the WSL distributions and the catalog's SSH
// hosts; a pick goes on to the project editor.

#include <optional>

#include "catalog_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"

namespace velbrin::project_catalog {

// The card over the window's content while the chooser is open; none while it is closed.
std::optional<runtime::AppElement> add_project_chooser_view(const catalog_state::ProjectCatalogState& catalog,
                                                            const runtime::LookState& look);

}  // namespace velbrin::project_catalog
