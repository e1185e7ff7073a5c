#pragma once

// The per-user folders hold queued agent input, prompt history and session lists: they are made
// for the user alone, and so are the store files in them.

#include <sys/types.h>

#include <filesystem>

#include "base/io_error.h"

namespace velbrin::os {

inline constexpr mode_t kPrivateFolderMode = 0700;
inline constexpr mode_t kPrivateFileMode = 0600;

// Creates the folder and its missing parents, each new one with kPrivateFolderMode; folders that
// already exist are left as they are. A path that exists but is not a folder is an error.
expected<void, IoError> create_private_folders(const std::filesystem::path& folder);

}  // namespace velbrin::os
