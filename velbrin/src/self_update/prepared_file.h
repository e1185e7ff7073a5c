#pragma once

// The prepared installer's unnamed private file in the updates folder: an O_TMPFILE, or where the
// file system has none, a ".tmp" file removed by name as soon as it is open. Either way only this
// process holds it, and it is gone when the last descriptor closes.

#include <filesystem>
#include <string>

#include "base/io_error.h"
#include "os/unique_fd.h"

namespace velbrin::self_update {

IoResult<os::UniqueFd> create_unnamed_file(const std::filesystem::path& folder);

}  // namespace velbrin::self_update
