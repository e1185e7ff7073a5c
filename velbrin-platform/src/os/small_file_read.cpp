/*
 * Opens first and checks afterwards, on the descriptor, so the type and size tested belong to the
 * very file that is read. The limit is applied twice, to the reported size and to the bytes as
 * they arrive.
 */
#include "os/small_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "os/unique_fd.h"

namespace velbrin::os {

expected<std::optional<std::string>, IoError> read_small_file(const std::filesystem::path& path,
                                                              std::uint64_t limit) {
  // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    // Copied before the message is built, since building it may change errno.
    const int error = errno;
    if (error == ENOENT) return std::optional<std::string>();
    return fail(io_error_from_errno(error, "open " + path.string()));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    const int error = errno;
    return fail(io_error_from_errno(error, "stat " + path.string()));
  }
  if (!S_ISREG(info.st_mode)) {
    return fail(IoError{IoErrorKind::invalid_input, path.string() + " is not a regular file"});
  }
  const auto too_large = [&] {
    return IoError{IoErrorKind::invalid_data,
                   fmt::format("{} is larger than {} bytes", path.string(), limit)};
  };
  // A file of exactly `limit` bytes passes; the check also bounds the reserve below.
  if (static_cast<std::uint64_t>(info.st_size) > limit) return fail(too_large());
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    const int error = errno;
    if (got < 0 && error == EINTR) continue;
    if (got < 0) return fail(io_error_from_errno(error, "read " + path.string()));
    // End of file ends the loop, not the reported size: an empty file gives an empty string,
    // unlike the nullopt of a missing path.
    if (got == 0) break;
    // The file may grow while it is read: the bound holds for what is read, too.
    if (text.size() + static_cast<std::uint64_t>(got) > limit) return fail(too_large());
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return std::optional<std::string>(std::move(text));
}

}  // namespace velbrin::os
