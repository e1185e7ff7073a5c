#pragma once

// The remote-host diagnostics switch, read once from VELBRIN_LOG (else the legacy ZAVIK_LOG).

#include <optional>
#include <string>

namespace velbrin::diagnostics {

// Pieces split at commas and spaces and trimmed; on when one is exactly "1", "all" or "remote".
// The legacy variable counts only when the first is unset or not UTF-8.
bool remote_log_enabled_from(const std::optional<std::string>& velbrin_log,
                             const std::optional<std::string>& zavik_log);

// The process-wide switch, computed on first use.
bool remote_log_enabled();

}  // namespace velbrin::diagnostics
