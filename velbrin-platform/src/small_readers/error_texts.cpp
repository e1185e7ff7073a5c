#include "small_readers/error_texts.h"

namespace velbrin::small_readers {

std::string pty_error_text(const PtyError& error) {
  if (const auto* spawn = std::get_if<pty_error::Spawn>(&error)) return "PTY spawn failed: " + spawn->message;
  return "PTY I/O failed: " + std::get<pty_error::Io>(error).message;
}

}  // namespace velbrin::small_readers
