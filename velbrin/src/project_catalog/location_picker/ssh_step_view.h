#pragma once

// The SSH step of the location picker: the destination field that both filters the configured
// hosts and, when none matches, offers the typed destination as a new connection.

#include "app_runtime/view_element.h"
#include "project_catalog/state.h"

namespace velbrin::view {

AppElement ssh_destination_view(const app::LocationPicker& picker, const theme::ThemeTokens& palette);

}  // namespace velbrin::view
