#include "os/foreground_program.h"

#include <unistd.h>

#include <fstream>

namespace velbrin::os {

std::optional<std::string> foreground_program(int master_fd, pid_t session_leader) {
  const pid_t group = ::tcgetpgrp(master_fd);
  if (group <= 0 || group == session_leader) return std::nullopt;
  std::ifstream comm("/proc/" + std::to_string(group) + "/comm");
  std::string name;
  // A group whose leader has already gone still holds the terminal: it is named by its number.
  if (!std::getline(comm, name) || name.empty()) return "process " + std::to_string(group);
  return name;
}

}  // namespace velbrin::os
