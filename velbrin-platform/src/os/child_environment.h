#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "os/null_ended_texts.h"

namespace velbrin::os {

// A child's environment, one value per name; names compare byte-wise.
using EnvironmentMap = std::map<std::string, std::string, std::less<>>;

// The process's own environment as it stands now, without the variables the program set for its
// own start-up choices (base/own_variables.h).
EnvironmentMap process_environment();

// The environment of a terminal child: the base without WT_SESSION and WT_PROFILE_ID (they
// belong to another terminal), TERM set to "xterm-256color" and COLORTERM to "truecolor", then
// every variable the command adds (which may override both).
EnvironmentMap terminal_child_environment(EnvironmentMap base, const EnvironmentMap& command_env);

// "NAME=value" entries in name order, as execve takes them.
std::vector<std::string> environment_entries(const EnvironmentMap& environment);

// The process's environment (process_environment) for a child that takes it as it is, in the
// null-ended form posix_spawn takes.
class InheritedEnvironment {
 public:
  InheritedEnvironment();
  InheritedEnvironment(const InheritedEnvironment&) = delete;
  InheritedEnvironment& operator=(const InheritedEnvironment&) = delete;
  char* const* entries() const { return entries_.data(); }

 private:
  NullEndedTexts entries_;
};

}  // namespace velbrin::os
