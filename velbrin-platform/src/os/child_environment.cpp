#include "os/child_environment.h"

#include <unistd.h>

#include <cstring>

#include "base/own_variables.h"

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
  // What the program set for itself stays its own, unless something replaced it since.
  for (const auto& [name, value] : own_variables()) {
    if (const auto found = environment.find(name); found != environment.end() && found->second == value)
      environment.erase(found);
  }
  return environment;
}

EnvironmentMap terminal_child_environment(EnvironmentMap base, const EnvironmentMap& command_env) {
  base.erase("WT_SESSION");
  base.erase("WT_PROFILE_ID");
  base.insert_or_assign("TERM", "xterm-256color");
  // The panes draw 24-bit colour; programs learn it from here.
  base.insert_or_assign("COLORTERM", "truecolor");
  for (const auto& [name, value] : command_env) base.insert_or_assign(name, value);
  return base;
}

std::vector<std::string> environment_entries(const EnvironmentMap& environment) {
  std::vector<std::string> entries;
  entries.reserve(environment.size());
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  return entries;
}

InheritedEnvironment::InheritedEnvironment() : entries_(environment_entries(process_environment())) {}

}  // namespace velbrin::os
