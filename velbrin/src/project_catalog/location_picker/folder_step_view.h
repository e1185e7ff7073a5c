#pragma once

// The folder step of the location picker: the agent to start, the typed path with the hidden
// folder toggle, and the subfolders of the last listing or the sign-in form an SSH host asks for.

#include "catalog_state/state.h"
#include "runtime/view_element.h"

namespace velbrin::project_catalog {

runtime::AppElement location_folder_view(const catalog_state::LocationPicker& picker,
                                         const theme::ThemeTokens& palette);

// The listed subfolders the picker shows: names starting with "." only while hidden ones are on,
// and only those holding the unmatched typed name (case ignored) when the listing came with one.
std::vector<std::string> visible_folder_entries(const catalog_state::LocationPicker& picker);

}  // namespace velbrin::project_catalog
