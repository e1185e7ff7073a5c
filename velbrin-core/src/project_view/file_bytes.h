#pragma once

// A file's bytes as its readers mean them: a file whose name ends in ".zst" is compressed with
// zstd and reads as the bytes it holds decompressed; any other file reads as stored.

#include <filesystem>
#include <istream>
#include <memory>

namespace velbrin::project_view {

bool is_zstd_file(const std::filesystem::path& path);

// A stream over the file's bytes, failed when the file cannot be opened. A damaged or cut-off
// compressed file ends where its readable part ends.
std::unique_ptr<std::istream> open_file_bytes(const std::filesystem::path& path);

}  // namespace velbrin::project_view
