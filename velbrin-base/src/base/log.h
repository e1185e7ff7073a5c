#pragma once

// Diagnostics: single tagged lines on standard error ("[velbrin] text").
// VELBRIN_DEBUG (or the legacy ZAVIK_DEBUG), present with any value, enables debug lines.
// VELBRIN_LOG (or ZAVIK_LOG) is a comma- or blank-separated list of categories to enable;
// "1" and "all" enable every category. Secrets are never passed to these functions.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace velbrin::log {

inline constexpr std::string_view kApp = "velbrin";
inline constexpr std::string_view kPlatform = "velbrin-platform";
inline constexpr std::string_view kRemoteCategory = "remote";

struct LogSettings {
  bool debug = false;
  std::string categories;  // the raw filter text; empty enables nothing

  bool category_enabled(std::string_view category) const;
};

// Environment values as read (absent when the variable is unset).
struct LogEnvironment {
  std::optional<std::string> velbrin_debug;
  std::optional<std::string> zavik_debug;
  std::optional<std::string> velbrin_log;
  std::optional<std::string> zavik_log;
};

LogSettings log_settings_from(const LogEnvironment& environment);

// The process's settings, read from the environment on first use.
const LogSettings& settings();

// Writes "[tag] text" and a line feed with one system write, so lines never interleave.
void write_line(std::string_view tag, std::string_view text);

template <class... Args>
void info(std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
  write_line(tag, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void debug(std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
  if (settings().debug) write_line(tag, fmt::format(format, std::forward<Args>(args)...));
}

// Lines of one diagnostics category, shown only when VELBRIN_LOG enables it.
template <class... Args>
void category(std::string_view name, std::string_view tag, fmt::format_string<Args...> format,
              Args&&... args) {
  if (settings().category_enabled(name)) {
    write_line(tag, fmt::format(format, std::forward<Args>(args)...));
  }
}

}  // namespace velbrin::log
