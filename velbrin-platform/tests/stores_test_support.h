/*
 * Reads and writes whole files in binary mode, so line endings compare byte for byte.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace velbrin::stores::test {

// A file that cannot be opened reads as an empty string, so check existence separately where that
// matters.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string fixture(const std::string& name) {
  return read_file(std::filesystem::path(VELBRIN_TEST_FIXTURES) / "stores" / name);
}

}  // namespace velbrin::stores::test
