/*
 * Opens regular files without blocking and reads them through an owned descriptor, either whole
 * into a string or as a stream. Both ways start from a RegularFile, whose descriptor has one owner
 * at a time: moving or releasing it leaves -1 behind, which the destructor skips. Failures come
 * back as an IoError naming the path, while a path where nothing exists gives an empty optional
 * instead.
 */
#include "base/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <fmt/format.h>
#include <ext/stdio_filebuf.h>

namespace velbrin {
namespace {

// A stream reading straight from the descriptor, which its buffer closes at the end.
class FileStream final : public std::istream {
 public:
  // The base starts without a buffer because buffer_ is constructed after it; rdbuf() then
  // attaches it and clears the error state the null buffer left.
  explicit FileStream(RegularFile file) : std::istream(nullptr), buffer_(file.release(), std::ios::in) {
    rdbuf(&buffer_);
  }

 private:
  __gnu_cxx::stdio_filebuf<char> buffer_;
};

}  // namespace

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  // Without this check, moving an object onto itself would close the descriptor it keeps.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

int RegularFile::release() { return std::exchange(fd_, -1); }

expected<std::optional<RegularFile>, IoError> open_regular_file(const std::filesystem::path& path) {
  // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // Copied at once, since building the message may overwrite errno.
    const int error = errno;
    if (error == ENOENT) return std::optional<RegularFile>();
    return fail(io_error_from_errno(error, "open " + path.string()));
  }
  // Owns the descriptor from here, so every early return below closes it; the size is not known
  // until fstat.
  RegularFile file(fd, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    return fail(io_error_from_errno(error, "stat " + path.string()));
  }
  if (!S_ISREG(info.st_mode)) {
    return fail(IoError{IoErrorKind::invalid_input, path.string() + " is not a regular file"});
  }
  // A regular file: reads go on as from any file opened the ordinary way.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    return fail(io_error_from_errno(error, "open " + path.string()));
  }
  // The descriptor moves to a second object that carries the real size, leaving the first with
  // nothing to close.
  return std::optional<RegularFile>(RegularFile(file.release(), static_cast<std::uint64_t>(info.st_size)));
}

std::unique_ptr<std::istream> regular_file_stream(RegularFile file) {
  return std::make_unique<FileStream>(std::move(file));
}

expected<std::optional<std::string>, IoError> read_small_file(const std::filesystem::path& path,
                                                              std::uint64_t limit) {
  auto opened = open_regular_file(path);
  if (!opened) return fail(std::move(opened.error()));
  if (!*opened) return std::optional<std::string>();
  const RegularFile& file = **opened;
  const auto too_large = [&] {
    return IoError{IoErrorKind::invalid_data,
                   fmt::format("{} is larger than {} bytes", path.string(), limit)};
  };
  // A file of exactly the limit is accepted.
  if (file.size() > limit) return fail(too_large());
  std::string text;
  // Only a first guess at the length: the loop reads until end of file, whatever the size said.
  text.reserve(static_cast<std::size_t>(file.size()));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
    const int error = errno;
    if (got < 0 && error == EINTR) continue;
    if (got < 0) return fail(io_error_from_errno(error, "read " + path.string()));
    if (got == 0) break;
    // The file may grow while it is read: the bound holds for what is read, too.
    if (text.size() + static_cast<std::uint64_t>(got) > limit) return fail(too_large());
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return std::optional<std::string>(std::move(text));
}

}  // namespace velbrin
