/*
 * Reads the log settings from the environment once and writes tagged lines straight to standard
 * error. The settings decide what the header's debug and category templates pass on to write_line,
 * which itself filters nothing.
 */
#include "base/log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/utf8.h"

namespace velbrin::log {
namespace {

std::optional<std::string> environment_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// With "net, remote" and category "remote", the first piece fails, the comma and blank are
// skipped, and the second piece matches. Names must match whole and in the same case.
bool LogSettings::category_enabled(std::string_view category) const {
  std::string_view rest = categories;
  while (!rest.empty()) {
    while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string_view piece = rest.substr(0, end);
    // Trailing separators leave an empty piece, which must not match an empty category name.
    if (piece == "1" || piece == "all" || (!piece.empty() && piece == category)) return true;
    rest.remove_prefix(end);
  }
  return false;
}

LogSettings log_settings_from(const LogEnvironment& environment) {
  LogSettings settings;
  settings.debug = environment.velbrin_debug.has_value() || environment.zavik_debug.has_value();
  // A value that is not valid UTF-8 counts as absent, so the second variable gets its turn.
  if (environment.velbrin_log && is_valid_utf8(*environment.velbrin_log)) {
    settings.categories = *environment.velbrin_log;
  } else if (environment.zavik_log && is_valid_utf8(*environment.zavik_log)) {
    settings.categories = *environment.zavik_log;
  }
  return settings;
}

const LogSettings& settings() {
  // Initialised once, even with several threads calling; later changes to the environment are not
  // seen.
  static const LogSettings process_settings = log_settings_from(LogEnvironment{
      environment_value("VELBRIN_DEBUG"),
      environment_value("ZAVIK_DEBUG"),
      environment_value("VELBRIN_LOG"),
      environment_value("ZAVIK_LOG"),
  });
  return process_settings;
}

void write_line(std::string_view tag, std::string_view text) {
  std::string line;
  line.reserve(tag.size() + text.size() + 4);
  line.append("[").append(tag).append("] ").append(text).append("\n");
  std::string_view rest = line;
  // Goes round again only after an interruption or a short write, to send the remainder.
  while (!rest.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to report a failing stderr
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace velbrin::log
