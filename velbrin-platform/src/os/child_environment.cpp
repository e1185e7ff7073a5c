#include "os/child_environment.h"

#include <unistd.h>

#include <cstring>

#include "os/renderer_threads.h"

namespace velbrin::os {

EnvironmentMap process_environment() {
  EnvironmentMap environment;
  for (char** entry = ::environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    const auto equals = text.find('=');
    // An entry without "=" or with an empty name cannot be passed on meaningfully.
    if (equals == std::string_view::npos || equals == 0) continue;
    environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  if (software_renderer_threads_limited_here()) environment.erase(kSoftwareRendererThreadsVariable);
  return environment;
}

EnvironmentMap terminal_child_environment(EnvironmentMap base, const EnvironmentMap& command_env) {
  base.erase("WT_SESSION");
  base.erase("WT_PROFILE_ID");
  base.insert_or_assign("TERM", "xterm-256color");
  for (const auto& [name, value] : command_env) base.insert_or_assign(name, value);
  return base;
}

std::vector<std::string> environment_entries(const EnvironmentMap& environment) {
  std::vector<std::string> entries;
  entries.reserve(environment.size());
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace velbrin::os
