#pragma once

// Starting a terminal session: the child on its pseudo-terminal, its input writer and a new
// screen of the requested size. Refused in the isolated GUI.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app_paths/app_paths.h"
#include "base/expected.h"
#include "os/pty_process.h"
#include "pty_input/session_writer.h"
#include "session/pty_command.h"
#include "theme/tokens.h"
#include "vt/shared_screen.h"

namespace velbrin::session {

inline constexpr std::string_view kIsolatedTerminalError =
    "Terminal creation is disabled in isolated GUI mode.";

struct TerminalSpawn {
  std::string label;               // "shell" for a plain terminal
  std::optional<std::string> cwd;  // the command's folder, else this process's folder
  std::shared_ptr<SessionWriter> writer;
  std::shared_ptr<os::ChildProcessHandle> handle;
  std::shared_ptr<vt::LockedScreen> screen;
  std::string program;
};

// The user's login shell: $SHELL when it names an absolute path, else the password database's
// entry when it does, else /bin/sh.
std::string choose_login_shell(const std::optional<std::string>& environment,
                               const std::optional<std::string>& password_database);

// The folder a terminal starts in when its command names none: the home folder from the
// environment, else the password database's, whichever first is an existing folder, else "/".
// Never the folder this program happened to be started from.
std::string choose_start_folder(const std::optional<std::string>& environment,
                                const std::optional<std::string>& password_database);

// The command with its folder set: its own, else the user's start folder.
PtyCommand with_start_folder(PtyCommand command);

// The user's login shell, with COLORFGBG telling programs whether the interface is light or dark.
PtyCommand default_shell_command(std::optional<theme::ThemeAppearance> appearance);

// Starts `command` (in the user's start folder when it names none) after logging it; "spawn OK
// (<label>)" follows a successful start.
expected<TerminalSpawn, std::string> spawn_terminal_session(const PtyCommand& command,
                                                            const std::string& label, std::uint16_t columns,
                                                            std::uint16_t rows,
                                                            AppPathsCell& paths = process_app_paths_cell());

// The session around a child already started for `command`: its input writer, taken once, and a
// new screen of the child's size.
expected<TerminalSpawn, std::string> attach_terminal(std::shared_ptr<os::ChildProcessHandle> child,
                                                     const PtyCommand& command, const std::string& label,
                                                     std::uint16_t columns, std::uint16_t rows);

// A plain terminal running the default shell.
expected<TerminalSpawn, std::string> create_terminal_checked(std::uint16_t columns, std::uint16_t rows,
                                                             std::optional<theme::ThemeAppearance> appearance,
                                                             AppPathsCell& paths = process_app_paths_cell());

}  // namespace velbrin::session
