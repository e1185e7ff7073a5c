#pragma once

// Finding an agent's program and a launch's working folder on this machine. Every call reads
// the environment and the file system afresh, so a program installed meanwhile is found.

#include <optional>
#include <string>
#include <string_view>

namespace velbrin::agent_launch {

// The variables the lookups read; absent or not UTF-8 counts as absent.
struct HostEnvironment {
  std::optional<std::string> path;
  std::optional<std::string> home;
  static HostEnvironment current();
};

// The executable named `name` in a PATH folder, else in ~/.local/bin, else the bare name for
// the spawning layer to resolve; `keep_bare` returns the name as it is (it runs elsewhere).
// Empty PATH entries are skipped: an agent is never started from whatever folder this process
// happens to run in.
std::string resolve_agent_program(std::string_view name, bool keep_bare,
                                  const HostEnvironment& env = HostEnvironment::current());

// "~" and "~/…" under the home folder; a folder that does not exist falls back to the home
// folder; none for an empty text or when no home is known.
std::optional<std::string> resolve_launch_directory(std::string_view folder,
                                                    const HostEnvironment& env = HostEnvironment::current());

}  // namespace velbrin::agent_launch
