#pragma once

// Processes as /proc shows them: a process's state, and the live (not zombie) children of a
// process with a given command name.

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::test_support {

// The command name, state letter and parent of a process, from its /proc/<pid>/stat.
struct ProcessStat {
  std::string name;
  char state = 0;
  long parent = 0;
};

inline std::optional<ProcessStat> process_stat(const std::filesystem::path& folder) {
  std::ifstream stat(folder / "stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcessStat read{line.substr(open + 1, close - open - 1)};
  if (std::sscanf(line.c_str() + close + 1, " %c %ld", &read.state, &read.parent) != 2) return std::nullopt;
  return read;
}

// 'R', 'S', 'T' (stopped), ...; 0 when the process is gone.
inline char process_state(pid_t pid) {
  const std::optional<ProcessStat> stat = process_stat("/proc/" + std::to_string(pid));
  return stat ? stat->state : 0;
}

inline std::vector<pid_t> live_children_named(pid_t parent, std::string_view name) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::optional<ProcessStat> stat = process_stat(entry.path());
    if (stat && stat->name == name && stat->parent == parent && stat->state != 'Z')
      found.push_back(static_cast<pid_t>(std::stol(pid)));
  }
  return found;
}

}  // namespace velbrin::test_support
