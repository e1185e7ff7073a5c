#pragma once

// Listing a folder of this machine for the location picker.

#include <string>

#include "catalog_state/picker_listing.h"
#include "runtime/outcome.h"

namespace velbrin::project_catalog {

// The subfolder names (hidden ones included, by lower case) of the folder the trimmed text names,
// relative texts taken from the current folder; links to folders are listed and entered like folders.
// A text naming no folder lists its parent instead, with the last component returned as unmatched;
// failures come back as the text shown to the user ("Path not found", "Permission denied", ...).
runtime::Outcome<catalog_state::PickerFolderListing> list_local_picker_folder(const std::string& text);

}  // namespace velbrin::project_catalog
