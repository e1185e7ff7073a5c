#pragma once

// Display texts of pseudo-terminal failures.

#include <string>
#include <variant>

namespace velbrin::small_readers {

namespace pty_error {
struct Spawn {
  std::string message;
  friend bool operator==(const Spawn&, const Spawn&) = default;
};
struct Io {
  std::string message;
  friend bool operator==(const Io&, const Io&) = default;
};
}  // namespace pty_error
using PtyError = std::variant<pty_error::Spawn, pty_error::Io>;

// "PTY spawn failed: <text>" or "PTY I/O failed: <text>".
std::string pty_error_text(const PtyError& error);

}  // namespace velbrin::small_readers
