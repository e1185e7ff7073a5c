/*
 * Looks for an installed agent by testing candidate files folder by folder and returns the first
 * executable one under its resolved path. search_folders gives the order of folders and candidates
 * the files to try in each; pick_native_agent runs the same search to decide between agents.
 * Nothing is cached, so each call goes to the disk again.
 */
#include "agent_launch/native_agent.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/utf8.h"

namespace velbrin::agent_launch {
namespace {

namespace fs = std::filesystem;
using project_view::AgentKind;

// Where npm puts the native Codex binary inside a folder that holds the package.
constexpr std::string_view kCodexPackageFolders[] = {
    "node_modules/@openai/codex/node_modules/@openai/codex-linux-x64/vendor",
    "node_modules/@openai/codex-linux-x64/vendor",
    "node_modules/@openai/codex/vendor",
};
// Completes a package folder to a path such as
// node_modules/@openai/codex/vendor/x86_64-unknown-linux-musl/bin/codex.
constexpr std::string_view kCodexTarget = "x86_64-unknown-linux-musl";

bool is_executable_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<fs::path> search_folders(const HostEnvironment& host) {
  std::vector<fs::path> folders;
  if (host.path) {
    std::string_view rest = *host.path;
    while (true) {
      const std::size_t colon = rest.find(':');
      // Empty entries stay in the list here; locate_agent_executable drops them.
      folders.emplace_back(std::string(rest.substr(0, colon)));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (host.home) folders.push_back(fs::path(*host.home) / ".local" / "bin");
  return folders;
}

std::vector<fs::path> candidates(const fs::path& folder, AgentKind kind) {
  // The plain program comes first, so the package folders count only where the folder has no
  // executable of that name.
  std::vector<fs::path> found = {folder / std::string(project_view::agent_program(kind))};
  if (kind == AgentKind::Codex) {
    for (std::string_view package : kCodexPackageFolders) {
      found.push_back(folder / std::string(package) / std::string(kCodexTarget) / "bin" / "codex");
    }
  }
  return found;
}

}  // namespace

expected<std::string, LocateError> locate_agent_executable(AgentKind kind, const HostEnvironment& host) {
  if (kind == AgentKind::OpenCode) return fail(LocateError{std::string(kOpenCodeNotIntegrated)});
  for (const fs::path& folder : search_folders(host)) {
    // An empty entry would mean whatever folder this process runs in: never searched.
    if (folder.empty()) continue;
    // The folder is the outer loop: a Codex package in an earlier PATH folder wins over a plain
    // program in a later one.
    for (const fs::path& candidate : candidates(folder, kind)) {
      if (!is_executable_file(candidate)) continue;
      std::error_code error;
      const fs::path real = fs::canonical(candidate, error);
      // A found file whose path cannot be resolved ends the search with that error; later folders
      // are not tried.
      if (error) return fail(LocateError{io_error_from_errno(error.value(), candidate.string())});
      return utf8_lossy(real.string());
    }
  }
  return fail(LocateError{std::string(kNativeAgentUnavailable)});
}

AgentKind pick_native_agent(AgentKind fallback, const HostEnvironment& host) {
  // Any error counts as not installed here and is dropped, and the fallback is returned without a
  // search for it.
  if (locate_agent_executable(AgentKind::ClaudeCode, host)) return AgentKind::ClaudeCode;
  if (locate_agent_executable(AgentKind::Codex, host)) return AgentKind::Codex;
  return fallback;
}

}  // namespace velbrin::agent_launch
