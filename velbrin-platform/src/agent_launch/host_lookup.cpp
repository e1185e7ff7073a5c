/*
 * Searches this machine for programs and folders by the PATH and HOME values in a HostEnvironment,
 * which current() fills from the process. Neither lookup reports an error: a program that is not
 * found comes back as its bare name, and a folder that is not found gives way to the home folder.
 */
#include "agent_launch/host_lookup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/utf8.h"

namespace velbrin::agent_launch {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> utf8_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

bool is_executable_file(const fs::path& path) {
  // access() alone would also accept a folder, whose execute bit means it may be entered. The
  // error_code overload makes a path that cannot be examined count as not found instead of
  // throwing.
  std::error_code error;
  return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool is_folder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

HostEnvironment HostEnvironment::current() { return {utf8_variable("PATH"), utf8_variable("HOME")}; }

std::string resolve_agent_program(std::string_view name, bool keep_bare, const HostEnvironment& env) {
  if (keep_bare) return std::string(name);
  if (env.path) {
    std::string_view rest = *env.path;
    while (true) {
      const std::size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      if (!folder.empty()) {
        const fs::path candidate = fs::path(std::string(folder)) / std::string(name);
        if (is_executable_file(candidate)) return utf8_lossy(candidate.string());
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (env.home) {
    const fs::path candidate = fs::path(*env.home) / ".local" / "bin" / std::string(name);
    if (is_executable_file(candidate)) return utf8_lossy(candidate.string());
  }
  return std::string(name);
}

std::optional<std::string> resolve_launch_directory(std::string_view folder, const HostEnvironment& env) {
  if (folder.empty()) return std::nullopt;
  std::string wanted;
  if (folder == "~") {
    if (!env.home) return std::nullopt;
    wanted = *env.home;
  } else if (folder.starts_with("~/") || folder.starts_with("~\\")) {
    if (!env.home) return std::nullopt;
    wanted = *env.home + "/" + std::string(folder.substr(2));
  } else {
    // Taken literally: "~name" is not expanded, and a relative folder is checked against the
    // folder this process runs in.
    wanted = std::string(folder);
  }
  if (is_folder(wanted)) return wanted;
  // Without a known home this is empty too, so the caller gets no folder.
  return env.home;
}

}  // namespace velbrin::agent_launch
