/*
 * Turns a command into a running session: it refuses isolated mode, settles size and folder,
 * starts the child, then bundles the child's writer and handle with a new screen. The plain shell
 * takes the same path with a command built from the environment and the password database.
 * Failures come back as text, and nothing is started after one.
 */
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

// One field of this user's entry in the password database.
std::optional<std::string> password_database_field(char* passwd::*field) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry yields 0 with `found` null, so both are tested. An entry too large for
  // the buffer fails the call and counts as absent.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !(found->*field)) {
    return std::nullopt;
  }
  // The field points into the local buffer, so it is copied out before returning.
  return std::string(found->*field);
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::string choose_login_shell(const std::optional<std::string>& environment,
                               const std::optional<std::string>& password_database) {
  // The environment goes first: "zsh" there and "/bin/bash" in the database give "/bin/bash", as a
  // bare name is skipped. Whether the file exists isn't checked.
  for (const auto* candidate : {&environment, &password_database}) {
    if (*candidate && !(*candidate)->empty() && (*candidate)->front() == '/') return **candidate;
  }
  return "/bin/sh";
}

std::string choose_start_folder(const std::optional<std::string>& environment,
                                const std::optional<std::string>& password_database) {
  for (const auto* candidate : {&environment, &password_database}) {
    // With an error code, a missing or unreachable folder reads as false instead of throwing, and
    // the next candidate is tried.
    std::error_code error;
    if (*candidate && (*candidate)->starts_with('/') && std::filesystem::is_directory(**candidate, error))
      return **candidate;
  }
  return "/";
}

PtyCommand with_start_folder(PtyCommand command) {
  // Only an absent folder is filled in; one the command names is kept without a check.
  if (!command.cwd)
    command.cwd = choose_start_folder(environment_variable("HOME"), password_database_field(&passwd::pw_dir));
  return command;
}

PtyCommand default_shell_command(std::optional<theme::ThemeAppearance> appearance) {
  PtyCommand command;
  command.program =
      choose_login_shell(environment_variable("SHELL"), password_database_field(&passwd::pw_shell));
  // Foreground, then background colour index: "0;15" is dark on light. With no appearance given,
  // the command sets no variable.
  if (appearance) {
    command.env.emplace("COLORFGBG", *appearance == theme::ThemeAppearance::light ? "0;15" : "15;0");
  }
  return command;
}

expected<TerminalSpawn, std::string> spawn_terminal_session(const PtyCommand& command,
                                                            const std::string& label, std::uint16_t columns,
                                                            std::uint16_t rows, AppPathsCell& paths) {
  // Checked before anything is started, so a refusal leaves no child behind.
  if (paths.ensure().is_isolated()) return fail(std::string(kIsolatedTerminalError));
  // A grid always keeps at least one cell.
  columns = std::max<std::uint16_t>(columns, 1);
  // Clamped before both uses, so child and screen agree on the size: 0 by 24 becomes 1 by 24.
  rows = std::max<std::uint16_t>(rows, 1);
  // The completed command is also what attach_terminal gets, so the session records the folder
  // actually chosen.
  const PtyCommand started = with_start_folder(command);
  auto child = spawn_command_child(started, columns, rows);
  if (!child) return fail(std::move(child.error()));
  log::write_line(log::kApp, "spawn OK (" + label + ")");
  return attach_terminal(std::make_shared<os::ChildProcessHandle>(std::move(*child)), started, label, columns,
                         rows);
}

expected<TerminalSpawn, std::string> attach_terminal(std::shared_ptr<os::ChildProcessHandle> child,
                                                     const PtyCommand& command, const std::string& label,
                                                     std::uint16_t columns, std::uint16_t rows) {
  // The writer can be taken only once per child, so a second attach of the same handle fails here.
  auto writer = child->take_writer();
  if (!writer) return fail(std::string("PTY spawn failed: the session's input was already taken"));

  std::optional<std::string> cwd = command.cwd;
  // Reached only for a command attached without a folder; if the current one can't be read either,
  // `cwd` stays empty.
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
  // The spawn repeats this check; testing here first skips the shell lookup when terminals are
  // refused.
  if (paths.ensure().is_isolated()) return fail(std::string(kIsolatedTerminalError));
  return spawn_terminal_session(default_shell_command(appearance), "shell", columns, rows, paths);
}

}  // namespace velbrin::session
