#include "app_qt/shared_mapping.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>

namespace velbrin::app_qt {

bool lies_in_shared_mapping(const void* bits, std::size_t bytes) {
  const auto first = reinterpret_cast<std::uintptr_t>(bits);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  // Each line: "start-end perms offset device inode path", the addresses in hex.
  while (std::getline(maps, line)) {
    const char* const stop = line.data() + line.size();
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    const auto [dash, start_read] = std::from_chars(line.data(), stop, start, 16);
    if (start_read != std::errc{} || dash == stop || *dash != '-') return false;
    const auto [space, end_read] = std::from_chars(dash + 1, stop, end, 16);
    if (end_read != std::errc{} || stop - space < 5) return false;
    if (first < start || first >= end) continue;
    // perms is "rw-s" for a shared mapping, "rw-p" for a private one.
    return bytes <= end - first && space[4] == 's';
  }
  return false;
}

}  // namespace velbrin::app_qt
