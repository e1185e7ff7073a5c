/*
 * Decides whether remote diagnostics are on by choosing one of two environment values and
 * searching its pieces for a switch word. The parsing takes plain arguments, while the
 * process-wide answer reads the environment on first use and keeps the result.
 */
#include "diagnostics/remote_log.h"

#include <cstdlib>
#include <string_view>

#include "base/utf8.h"

namespace velbrin::diagnostics {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view piece) {
  while (!piece.empty() && is_blank(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && is_blank(piece.back())) piece.remove_suffix(1);
  return piece;
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

bool remote_log_enabled_from(const std::optional<std::string>& velbrin_log,
                             const std::optional<std::string>& zavik_log) {
  const std::optional<std::string>* chosen = nullptr;
  // A variable that is set but empty is still valid UTF-8, so it is chosen, yields one empty piece
  // and gives false without a look at the legacy one.
  if (velbrin_log && is_valid_utf8(*velbrin_log)) {
    chosen = &velbrin_log;
  } else if (zavik_log && is_valid_utf8(*zavik_log)) {
    chosen = &zavik_log;
  } else {
    return false;
  }
  std::string_view rest = **chosen;
  while (true) {
    // Either character alone is a cut: "net, remote" gives "net", then an empty piece, then
    // "remote", which turns the switch on.
    const std::size_t cut = rest.find_first_of(", ");
    const std::string_view piece = trim(rest.substr(0, cut));
    if (piece == "1" || piece == "all" || piece == "remote") return true;
    if (cut == std::string_view::npos) return false;
    rest.remove_prefix(cut + 1);
  }
}

bool remote_log_enabled() {
  static const bool enabled = remote_log_enabled_from(environment("VELBRIN_LOG"), environment("ZAVIK_LOG"));
  return enabled;
}

}  // namespace velbrin::diagnostics
