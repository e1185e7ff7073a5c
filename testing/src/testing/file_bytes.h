#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace velbrin::testing_support {

// The whole file, empty when it cannot be read.
inline std::vector<unsigned char> read_file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace velbrin::testing_support
