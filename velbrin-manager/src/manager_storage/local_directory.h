#pragma once

#include <filesystem>
#include <string_view>

#include "base/io_error.h"
#include "manager_records/directory_identity.h"
#include "os/unique_fd.h"

namespace velbrin::manager {

// A local folder claimed by its object (device and inode here) and canonical name, held open for
// the claim's life so the claimed object stays identifiable. Never stored; the identity is.
struct LocalDirectoryClaim {
  LocalDirectoryIdentity identity;
  std::filesystem::path path;  // as the caller gave it
  os::UniqueFd handle;
};

// Opens a path (following links) and requires a directory.
IoResult<os::UniqueFd> require_directory_handle(const std::filesystem::path& path);
// The name the system gives an open directory now, links resolved; valid UTF-8.
IoResult<std::filesystem::path> canonical_directory_name(int directory_fd);

IoResult<LocalDirectoryClaim> claim_local_directory_identity(const std::filesystem::path& path);
// The claim's path still leads to the claimed object under the claimed canonical name.
IoResult<void> verify_local_directory_identity(const LocalDirectoryClaim& claim);

// Equality of two claimed names: without regard to case for names in the Windows extended-length
// form, byte for byte otherwise (POSIX names are case-sensitive).
IoResult<bool> compare_claimed_directory_name(std::string_view a, std::string_view b);

// The display form of a canonical path: the extended-length prefix removed.
std::filesystem::path strip_verbatim_prefix(std::string_view bytes);

}  // namespace velbrin::manager
