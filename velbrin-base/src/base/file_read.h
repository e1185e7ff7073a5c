#pragma once

// Opening and reading the files the program reads for itself (settings, stores, themes, agent
// session files), safely whatever sits at their paths: the open never waits (a FIFO without a
// writer, a device), only a regular file is read, and the check is made on the descriptor that
// is then read, so what is read is what was checked.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "base/io_error.h"

namespace velbrin {

// An open regular file, closed when released.
class RegularFile {
 public:
  RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  int fd() const { return fd_; }
  // Its size when it was opened.
  std::uint64_t size() const { return size_; }
  // The descriptor, now the caller's to close.
  int release();

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The file at `path` (links followed), opened for reading; absent when nothing exists there.
// Anything but a regular file is an error naming the path ("... is not a regular file").
expected<std::optional<RegularFile>, IoError> open_regular_file(const std::filesystem::path& path);

// A stream over an opened file, which it owns from then on.
std::unique_ptr<std::istream> regular_file_stream(RegularFile file);

// Settings files and stores stay far below this; anything larger is not one of ours.
inline constexpr std::uint64_t kSmallFileLimit = 8 * 1024 * 1024;

// The whole file; absent when nothing exists at the path. Opened as above, and a file larger
// than `limit` bytes is refused before it is read (and while it is, should it grow).
expected<std::optional<std::string>, IoError> read_small_file(const std::filesystem::path& path,
                                                              std::uint64_t limit = kSmallFileLimit);

}  // namespace velbrin
