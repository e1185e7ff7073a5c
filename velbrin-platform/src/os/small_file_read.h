#pragma once

// Reading a small settings or store file whole, safely whatever sits at its path: a FIFO or a
// device never stalls the reader, and a file larger than its bound is refused before it is read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/io_error.h"

namespace velbrin::os {

// Settings files and stores stay far below this; anything larger is not one of ours.
inline constexpr std::uint64_t kSmallFileLimit = 8 * 1024 * 1024;

// The whole file; absent when nothing exists at the path. The file is opened without blocking
// and must be a regular file (after following symbolic links) of at most `limit` bytes; anything
// else is an error naming what was found.
expected<std::optional<std::string>, IoError> read_small_file(const std::filesystem::path& path,
                                                              std::uint64_t limit = kSmallFileLimit);

}  // namespace velbrin::os
