#pragma once

// The command a terminal session runs and its start on a pseudo-terminal, up to the point where
// the session's screen is created.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "agent_launch/launch_command.h"
#include "base/expected.h"
#include "os/child_environment.h"
#include "os/pty_process.h"

namespace velbrin::session {

// The launch builders' command: a bare program name is looked up on PATH, an absent folder is
// this process's, and the variables are laid over the child's environment.
using PtyCommand = agent_launch::LaunchCommand;

// A text in quotes with quotes, backslashes and control characters escaped.
std::string quoted_text(std::string_view text);

// "[velbrin] spawning: ..." without its tag: program, argument list, folder and size.
std::string spawn_log_text(const PtyCommand& command, std::uint16_t columns, std::uint16_t rows);

// The child's request: this process's environment as a terminal child gets it, plus the
// command's own variables.
os::PtySpawnRequest pty_spawn_request(const PtyCommand& command, std::uint16_t columns, std::uint16_t rows);

// Logs the start and starts the child; a failure reads "PTY spawn failed: " and the reason.
expected<os::ChildProcessHandle, std::string> spawn_command_child(const PtyCommand& command,
                                                                  std::uint16_t columns, std::uint16_t rows);

}  // namespace velbrin::session
