#pragma once

// Small helpers other parts of the program call: the folder browser's sub-folder listing, the
// update client's rewind failure text.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "base/io_error.h"
#include "remote_browse/remote_browse_error.h"

namespace velbrin::manager {

// The names of a folder's sub-folders, bytewise ascending; links, unreadable entries and names
// that are not UTF-8 are left out.
expected<std::vector<std::string>, remote_browse::RemoteBrowseError> list_subdirectory_names(
    const std::filesystem::path& folder);

// True when the paths differ component by component: "\\" and "/" both separate, repeated and
// trailing separators make no component, names compare exactly.
bool paths_differ(std::string_view a, std::string_view b);

// "Failed to rewind prepared update: " and the failure's text.
std::string rewind_error_text(const IoError& error);

}  // namespace velbrin::manager
