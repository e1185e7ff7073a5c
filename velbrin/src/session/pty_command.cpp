#include "session/pty_command.h"

#include <fmt/format.h>

#include "base/log.h"

namespace velbrin::session {

std::string quoted_text(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          quoted += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return quoted;
}

std::string spawn_log_text(const PtyCommand& command, std::uint16_t columns, std::uint16_t rows) {
  std::string args = "[";
  for (std::size_t index = 0; index < command.args.size(); ++index) {
    if (index > 0) args += ", ";
    args += quoted_text(command.args[index]);
  }
  args += "]";
  const std::string cwd = command.cwd ? "Some(" + quoted_text(*command.cwd) + ")" : "None";
  return fmt::format("spawning: program={} args={} cwd={} size={}x{}", command.program, args, cwd, columns,
                     rows);
}

os::PtySpawnRequest pty_spawn_request(const PtyCommand& command, std::uint16_t columns, std::uint16_t rows) {
  return {.program = command.program,
          .args = command.args,
          .cwd = command.cwd,
          .environment = os::terminal_child_environment(os::process_environment(), command.env),
          .size = {columns, rows}};
}

expected<os::ChildProcessHandle, std::string> spawn_command_child(const PtyCommand& command,
                                                                  std::uint16_t columns, std::uint16_t rows) {
  log::write_line(log::kApp, spawn_log_text(command, columns, rows));
  auto child = os::spawn_pty_child(pty_spawn_request(command, columns, rows));
  if (!child) return fail("PTY spawn failed: " + child.error().message);
  return std::move(*child);
}

}  // namespace velbrin::session
