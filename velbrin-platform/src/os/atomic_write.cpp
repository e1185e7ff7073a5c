#include "os/atomic_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "os/file_write.h"
#include "os/stale_temporaries.h"
#include "os/unique_fd.h"

namespace velbrin::os {
namespace {

// Closes the descriptor and removes the temporary unless released after the rename. It holds the
// temporary's lock until then, through a second descriptor that outlives the checked close, so
// that no sweep of stale temporaries takes a live one.
class TemporaryFile {
 public:
  TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
    ::flock(fd_, LOCK_EX);
    lock_.reset(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
  }
  TemporaryFile(TemporaryFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), lock_(std::move(other.lock_)) {
    other.path_.clear();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    close();
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  expected<void, IoError> close() {
    if (fd_ < 0) return {};
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0 && errno != EINTR) return fail(io_error_from_errno(errno, "close " + path_));
    return {};
  }
  void release() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
  UniqueFd lock_;
};

// ".tmp" and six random letters or digits: a name no other writer in the folder is likely to hold.
std::string random_temporary_name() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, 6> noise{};
  if (::getrandom(noise.data(), noise.size(), 0) != static_cast<ssize_t>(noise.size())) {
    std::random_device fallback;
    for (auto& byte : noise) byte = static_cast<unsigned char>(fallback());
  }
  std::string name = ".tmp";
  for (unsigned char byte : noise) name += kAlphabet[byte % kAlphabet.size()];
  return name;
}

// Opens a fresh temporary beside the target with the creation mode (the umask applies).
expected<TemporaryFile, IoError> create_temporary(const std::filesystem::path& folder, mode_t creation_mode) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = (folder / random_temporary_name()).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creation_mode);
    if (fd >= 0) return expected<TemporaryFile, IoError>(tl::in_place, fd, path);
    if (errno != EEXIST) {
      return fail(io_error_from_errno(errno, "create temporary file in " + folder.string()));
    }
  }
  return fail(IoError{IoErrorKind::already_exists, "no free temporary name in " + folder.string()});
}

// Makes the rename durable where the folder can be synced. The new content is already in place
// and visible, so a failure here must not report the write as failed.
void sync_folder_best_effort(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Moves the finished temporary to the target: over an existing file, or (`replace` off) only
// when no file of that name exists, failing with already_exists otherwise.
expected<void, IoError> publish(const std::string& temporary, const std::filesystem::path& target,
                                bool replace) {
  if (replace) {
    if (::rename(temporary.c_str(), target.c_str()) == 0) return {};
  } else {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
    // File systems without the no-replace rename: a hard link refuses an existing name too.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(temporary.c_str(), target.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return {};
    }
  }
  return fail(io_error_from_errno(errno, "rename to " + target.string()));
}

// `mode` absent: an existing target keeps its bits, a new one gets 0666 less the umask, as
// any new file of the user's would.
expected<void, IoError> replace_file(const std::filesystem::path& target, std::string_view bytes,
                                     std::optional<mode_t> mode, bool replace = true) {
  if (!target.has_filename()) {
    return fail(IoError{IoErrorKind::invalid_input, "no file name in " + target.string()});
  }
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

  auto created = create_temporary(folder, mode.value_or(0666));
  if (!created) return fail(created.error());
  TemporaryFile& temporary = *created;

  struct stat existing {};
  std::optional<mode_t> wanted = mode;
  if (!wanted && ::stat(target.c_str(), &existing) == 0) wanted = existing.st_mode & 07777;
  if (wanted && ::fchmod(temporary.fd(), *wanted) != 0) {
    return fail(io_error_from_errno(errno, "chmod " + temporary.path()));
  }
  if (auto written = write_all_file(temporary.fd(), bytes); !written) {
    return fail(IoError{written.error().kind, "write " + temporary.path() + ": " + written.error().message});
  }
  if (::fsync(temporary.fd()) != 0) return fail(io_error_from_errno(errno, "sync " + temporary.path()));
  if (auto closed = temporary.close(); !closed) return closed;
  if (auto published = publish(temporary.path(), target, replace); !published) return published;
  temporary.release();
  sync_folder_best_effort(folder);
  remove_stale_temporaries(folder);
  return {};
}

}  // namespace

expected<void, IoError> write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  return replace_file(target, bytes, std::nullopt);
}

expected<void, IoError> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                              mode_t mode) {
  return replace_file(target, bytes, mode);
}

expected<void, IoError> create_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  return replace_file(target, bytes, std::nullopt, false);
}

expected<void, IoError> create_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                               mode_t mode) {
  return replace_file(target, bytes, mode, false);
}

}  // namespace velbrin::os
