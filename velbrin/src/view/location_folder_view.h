#pragma once

// The folder step of the location picker: the agent to start, the typed path with the hidden
// folder toggle, and the subfolders of the last listing.

#include "view/view_support.h"

namespace velbrin::view {

AppElement location_folder_view(const app::LocationPicker& picker, const theme::ThemeTokens& palette);

// The listed subfolders the picker shows: names starting with "." only while hidden ones are on.
std::vector<std::string> visible_folder_entries(const app::LocationPicker& picker);

}  // namespace velbrin::view
