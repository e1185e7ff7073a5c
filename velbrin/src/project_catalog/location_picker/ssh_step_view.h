#pragma once

// The SSH step of the location picker: the destination field that both filters the configured
// hosts and, when none matches, offers the typed destination as a new connection.

#include "catalog_state/state.h"
#include "runtime/view_element.h"

namespace velbrin::project_catalog {

runtime::AppElement ssh_destination_view(const catalog_state::LocationPicker& picker,
                                         const theme::ThemeTokens& palette);

}  // namespace velbrin::project_catalog
