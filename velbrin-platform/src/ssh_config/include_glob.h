#pragma once

// The files an Include pattern names, found as the shell's glob finds them (sorted, a leading "."
// matched only by a "." in the pattern) but walking no more folder entries than a budget, so a
// pattern such as "/*/*/*/*/*/*" ends in moments whatever the file system holds.

#include <cstddef>
#include <filesystem>
#include <vector>

namespace velbrin::ssh_config {

struct IncludeMatches {
  std::vector<std::filesystem::path> paths;
  bool cut = false;  // the budget ran out before the walk ended; `paths` holds what was found
};

// `budget`: folder entries the walk may still read; what it reads is taken off.
IncludeMatches include_matches(const std::filesystem::path& pattern, std::size_t& budget);

}  // namespace velbrin::ssh_config
