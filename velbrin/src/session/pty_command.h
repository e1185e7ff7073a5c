#pragma once

// The command a terminal session runs and its start on a pseudo-terminal, up to the point where
// the session's screen is created.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "os/child_environment.h"
#include "os/pty_process.h"

namespace velbrin::session {

struct PtyCommand {
  std::string program;  // a bare name is looked up on PATH
  std::vector<std::string> args;
  std::optional<std::string> cwd;  // absent: this process's folder
  os::EnvironmentMap env;          // added to the child's environment, overriding it
  friend bool operator==(const PtyCommand&, const PtyCommand&) = default;
};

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
