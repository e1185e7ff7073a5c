#pragma once

// Display texts of the Manager ledger's refusal and of pseudo-terminal failures.

#include <cstdint>
#include <string>
#include <variant>

namespace velbrin::small_readers {

namespace ledger_error {
struct StaleRevision {
  std::uint64_t expected = 0;
  std::uint64_t actual = 0;
  friend bool operator==(const StaleRevision&, const StaleRevision&) = default;
};
struct Invalid {
  const char* rule = "";  // a fixed text naming the broken rule
  friend bool operator==(const Invalid&, const Invalid&) = default;
};
}  // namespace ledger_error
using LedgerError = std::variant<ledger_error::StaleRevision, ledger_error::Invalid>;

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

// "ledger revision <actual> does not match expected <expected>", or the rule's text alone.
std::string ledger_error_text(const LedgerError& error);
// "PTY spawn failed: <text>" or "PTY I/O failed: <text>".
std::string pty_error_text(const PtyError& error);

}  // namespace velbrin::small_readers
