#include "manager_storage/storage_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

StorageResult<> check_regular_file_entry(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return storage_io(io_error_from_errno(errno, "inspect " + path.string()));
  }
  // Devices, pipes and sockets are refused as well: nothing but a plain file is read or locked.
  if (!S_ISREG(info.st_mode)) return storage_format(storage_text::kNotRegularEntry);
  return {};
}

StorageResult<StorageLock> lock_manager_storage(const std::filesystem::path& target) {
  std::filesystem::path lock_path = target;
  lock_path += kLockSuffix;
  if (auto entry = check_regular_file_entry(lock_path); !entry) return fail(std::move(entry.error()));
  // No link is followed even if one appeared after the check; a directory cannot be opened
  // for writing.
  os::UniqueFd fd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!fd.valid()) {
    if (errno == ELOOP || errno == EISDIR) return storage_format(storage_text::kNotRegularEntry);
    return storage_io(io_error_from_errno(errno, "open " + lock_path.string()));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    return storage_io(io_error_from_errno(errno, "inspect " + lock_path.string()));
  if (!S_ISREG(info.st_mode)) return storage_format(storage_text::kNotRegularEntry);
  // flock belongs to the open file description, so a second open in this process is excluded too.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return fail(ManagerStorageError(storage_error::Busy{}));
    return storage_io(io_error_from_errno(errno, "lock " + lock_path.string()));
  }
  return StorageLock(std::move(fd));
}

}  // namespace velbrin::manager
