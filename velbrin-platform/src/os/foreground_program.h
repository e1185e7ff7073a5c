#pragma once

// Which program holds a terminal's foreground: a shell at its prompt holds it itself, a command
// it runs (an editor, a build) holds it in a process group of its own.

#include <optional>
#include <string>

#include <sys/types.h>

namespace velbrin::os {

// The name of the program in the foreground of the terminal behind `master_fd` when it is not
// `session_leader` (the program the terminal was started with); none while that program holds
// the foreground itself or the terminal cannot be asked.
std::optional<std::string> foreground_program(int master_fd, pid_t session_leader);

}  // namespace velbrin::os
