/*
 * Scans one folder and unlinks the entries that pass a name test and then a staleness test. Both
 * the probe and the removal go through the listing's own descriptor, so they stay in the same
 * folder even if its path is renamed meanwhile.
 */
#include "os/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "os/unique_fd.h"

namespace velbrin::os {
namespace {

// Longer than the moment between a temporary's creation and its writer's lock.
constexpr std::time_t kYoungSeconds = 2;

bool is_stale(int folder_fd, const char* name) {
  // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a FIFO from stalling the
  // scan.
  const UniqueFd file(::openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return false;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if (std::time(nullptr) - info.st_mtime < kYoungSeconds) return false;
  // With LOCK_NB a lock held by a live writer means not stale, instead of making the scan wait.
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // The name must still be the file just locked, not one a writer created since.
  struct stat named {};
  return ::fstatat(folder_fd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev &&
         named.st_ino == info.st_ino;
}

}  // namespace

bool is_temporary_name(std::string_view name) {
  constexpr std::string_view kPrefix = ".tmp";
  // Ten characters in all: .tmpA1b2C3 passes, .tmpA1b2C and .tmpA1b2-3 do not.
  return name.size() == kPrefix.size() + 6 && name.starts_with(kPrefix) &&
         std::all_of(name.begin() + kPrefix.size(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

void remove_stale_temporaries(const std::filesystem::path& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folder_fd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    if (is_temporary_name(entry->d_name) && is_stale(folder_fd, entry->d_name)) {
      ::unlinkat(folder_fd, entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

}  // namespace velbrin::os
