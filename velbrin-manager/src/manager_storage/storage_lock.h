#pragma once

#include <filesystem>

#include "manager_storage/storage_error.h"
#include "os/unique_fd.h"

namespace velbrin::manager {

// An exclusive lock over a whole lock file, held while the object lives. It excludes every other
// open of the file, in this process or another, and is never waited for.
class StorageLock {
 public:
  explicit StorageLock(os::UniqueFd fd) : fd_(std::move(fd)) {}

 private:
  os::UniqueFd fd_;
};

// A storage entry must be a plain file or absent: a directory, a symbolic link (examined itself,
// never followed) or any other special file is refused with the entry sentence.
StorageResult<> check_regular_file_entry(const std::filesystem::path& path);

// Locks `target` + ".lock" (created empty on first use, never truncated or removed). The target
// itself need not exist. A lock held elsewhere is `Busy` at once.
StorageResult<StorageLock> lock_manager_storage(const std::filesystem::path& target);

}  // namespace velbrin::manager
