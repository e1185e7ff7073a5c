/*
 * Lists a folder through a descriptor the caller keeps, handing each entry's name and kind to a
 * callback. The kind comes from the directory entry itself where the file system supplies it, and
 * from a stat that does not follow links otherwise.
 */
#include "manager_storage/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace velbrin::manager {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

FolderEntry::Kind kind_of(DIR* dir, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR:
      return FolderEntry::Kind::directory;
    case DT_LNK:
      return FolderEntry::Kind::link;
    case DT_UNKNOWN:
      break;
    default:
      return FolderEntry::Kind::other;
  }
  // Reached when the file system gives no type. The name is resolved against the open folder, not
  // a path, and a failure, such as an entry removed meanwhile, gives unknown without ending the
  // listing.
  struct stat st {};
  if (::fstatat(::dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return FolderEntry::Kind::unknown;
  if (S_ISDIR(st.st_mode)) return FolderEntry::Kind::directory;
  return S_ISLNK(st.st_mode) ? FolderEntry::Kind::link : FolderEntry::Kind::other;
}

}  // namespace

IoResult<void> for_each_folder_entry(int folder_fd, const std::function<bool(const FolderEntry&)>& visit) {
  // A descriptor of its own: the listing moves its position and closes it.
  const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(io_error_from_errno(errno, "list folder"));
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
  if (!dir) {
    // A failed fdopendir leaves the descriptor with us, and close may overwrite errno, so the
    // error is kept first.
    const int error = errno;
    ::close(fd);
    return fail(io_error_from_errno(error, "list folder"));
  }
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells them apart, and
    // kind_of or the visitor may have set it in the last round.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) return fail(io_error_from_errno(errno, "read folder entry"));
      return {};
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!visit(FolderEntry{std::string(name), kind_of(dir.get(), *entry)})) return {};
  }
}

}  // namespace velbrin::manager
