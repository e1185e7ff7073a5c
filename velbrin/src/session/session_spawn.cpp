#include "session/session_spawn.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "base/utf8.h"

namespace velbrin::session {

namespace {

std::optional<std::string> shell_from_password_database() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_shell) {
    return std::nullopt;
  }
  return std::string(found->pw_shell);
}

}  // namespace

std::string choose_login_shell(const std::optional<std::string>& environment,
                               const std::optional<std::string>& password_database) {
  for (const auto* candidate : {&environment, &password_database}) {
    if (*candidate && !(*candidate)->empty() && (*candidate)->front() == '/') return **candidate;
  }
  return "/bin/sh";
}

PtyCommand default_shell_command(std::optional<theme::ThemeAppearance> appearance) {
  PtyCommand command;
  const char* shell = std::getenv("SHELL");
  command.program = choose_login_shell(shell ? std::optional<std::string>(shell) : std::nullopt,
                                       shell_from_password_database());
  if (appearance) {
    command.env.emplace("COLORFGBG", *appearance == theme::ThemeAppearance::light ? "0;15" : "15;0");
  }
  return command;
}

expected<TerminalSpawn, std::string> spawn_terminal_session(const PtyCommand& command,
                                                            const std::string& label, std::uint16_t columns,
                                                            std::uint16_t rows, AppPathsCell& paths) {
  if (paths.ensure().is_isolated()) return fail(std::string(kIsolatedTerminalError));
  // A grid always keeps at least one cell.
  columns = std::max<std::uint16_t>(columns, 1);
  rows = std::max<std::uint16_t>(rows, 1);
  auto child = spawn_command_child(command, columns, rows);
  if (!child) return fail(std::move(child.error()));
  log::write_line(log::kApp, "spawn OK (" + label + ")");
  return attach_terminal(std::make_shared<os::ChildProcessHandle>(std::move(*child)), command, label, columns,
                         rows);
}

expected<TerminalSpawn, std::string> attach_terminal(std::shared_ptr<os::ChildProcessHandle> child,
                                                     const PtyCommand& command, const std::string& label,
                                                     std::uint16_t columns, std::uint16_t rows) {
  auto writer = child->take_writer();
  if (!writer) return fail(std::string("PTY spawn failed: the session's input was already taken"));

  std::optional<std::string> cwd = command.cwd;
  if (!cwd) {
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    if (!error) cwd = utf8_lossy(current.string());
  }
  return TerminalSpawn{.label = label,
                       .cwd = std::move(cwd),
                       .writer = std::make_shared<SessionWriter>(std::move(*writer)),
                       .handle = std::move(child),
                       .screen = vt::make_locked_screen(columns, rows),
                       .program = command.program};
}

expected<TerminalSpawn, std::string> create_terminal_checked(std::uint16_t columns, std::uint16_t rows,
                                                             std::optional<theme::ThemeAppearance> appearance,
                                                             AppPathsCell& paths) {
  if (paths.ensure().is_isolated()) return fail(std::string(kIsolatedTerminalError));
  return spawn_terminal_session(default_shell_command(appearance), "shell", columns, rows, paths);
}

}  // namespace velbrin::session
