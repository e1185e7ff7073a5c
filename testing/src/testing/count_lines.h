#pragma once

// How many lines of a captured log are exactly `line` (without its line feed): other threads may
// write their own whole lines in between.

#include <cstddef>
#include <string_view>

namespace velbrin::testing_support {

inline std::size_t count_lines(std::string_view text, std::string_view line) {
  std::size_t count = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (text.substr(0, end) == line) ++count;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return count;
}

}  // namespace velbrin::testing_support
