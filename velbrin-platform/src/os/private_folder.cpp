#include "os/private_folder.h"

#include <sys/stat.h>

#include <cerrno>

namespace velbrin::os {

expected<void, IoError> create_private_folders(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return {};
  if (folder.has_relative_path() && folder.has_parent_path() && folder.parent_path() != folder) {
    if (auto parent = create_private_folders(folder.parent_path()); !parent) return parent;
  }
  if (::mkdir(folder.c_str(), kPrivateFolderMode) == 0) return {};
  const int failure = errno;
  // Made meanwhile by someone else: fine as long as it is a folder.
  if (failure == EEXIST && std::filesystem::is_directory(folder, error)) return {};
  if (failure == EEXIST)
    return fail(IoError{IoErrorKind::already_exists, folder.string() + " is not a folder"});
  return fail(io_error_from_errno(failure, "create " + folder.string()));
}

}  // namespace velbrin::os
