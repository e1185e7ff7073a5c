#pragma once

#include <filesystem>
#include <string_view>

namespace velbrin::os {

// The name of an atomic write's temporary: ".tmp" and six letters or digits.
bool is_temporary_name(std::string_view name);

// Removes the temporaries in `folder` that a writer killed mid-save left behind. A writer holds
// an exclusive lock on its temporary until it is renamed, and the lock dies with its process, so a
// temporary is stale when its lock can be taken; one younger than a moment is left, as its writer
// may not have locked it yet. Only the user's own regular files are touched; failures are ignored.
void remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace velbrin::os
