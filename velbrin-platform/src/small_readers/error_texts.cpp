#include "small_readers/error_texts.h"

#include <fmt/format.h>

namespace velbrin::small_readers {

std::string ledger_error_text(const LedgerError& error) {
  if (const auto* stale = std::get_if<ledger_error::StaleRevision>(&error)) {
    return fmt::format("ledger revision {} does not match expected {}", stale->actual, stale->expected);
  }
  return std::get<ledger_error::Invalid>(error).rule;
}

std::string pty_error_text(const PtyError& error) {
  if (const auto* spawn = std::get_if<pty_error::Spawn>(&error)) return "PTY spawn failed: " + spawn->message;
  return "PTY I/O failed: " + std::get<pty_error::Io>(error).message;
}

}  // namespace velbrin::small_readers
