#pragma once

// The command of a terminal started from a launch profile (an agent, a shell or a custom
// command on this machine, in a container, in WSL or over SSH), and the provider variables a
// profile launch receives.

#include <map>
#include <string>
#include <vector>

#include "agent_launch/agent_command.h"
#include "agent_launch/host_lookup.h"
#include "agent_launch/launch_command.h"
#include "launch_profiles/launch_profile.h"

namespace velbrin::agent_launch {

// The profile's arguments and environment before its command is built.
struct ProfileLaunchConfig {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  friend bool operator==(const ProfileLaunchConfig&, const ProfileLaunchConfig&) = default;
};

// A provider's key, base address and model; empty when not set.
struct ProviderCredentials {
  std::string api_key;
  std::string base_url;
  std::string model;
};

// `keep_bare` for WSL and SSH targets, where the program is found on the other side.
ProgramArgs profile_program_and_args(const launch_profiles::LaunchProfile& profile, bool keep_bare,
                                     const HostEnvironment& host = HostEnvironment::current());

LaunchResult build_profile_launch_command(const launch_profiles::LaunchProfile& profile, bool claude_inline,
                                          Appearance appearance,
                                          const HostEnvironment& host = HostEnvironment::current());

// Adds the provider's variables (and Claude Code's "--model") where the profile has not set them.
void apply_provider_credentials(ProfileLaunchConfig& config, launch_profiles::ProfileAgentKind kind,
                                const ProviderCredentials& credentials);

}  // namespace velbrin::agent_launch
