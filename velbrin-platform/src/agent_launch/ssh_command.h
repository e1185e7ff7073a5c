#pragma once

// A terminal on an SSH host: the OpenSSH client with a login shell that changes folder, runs
// the prelude commands and replaces itself with the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent_launch/launch_command.h"

namespace velbrin::agent_launch {

struct SshLaunchTarget {
  std::string destination;  // host, or user@host
  std::string folder;
  std::vector<std::string> jump_hosts;
  std::vector<std::string> forwards;
  std::optional<std::uint16_t> port;
  bool forward_agent = false;
  friend bool operator==(const SshLaunchTarget&, const SshLaunchTarget&) = default;
};

struct RemoteCommandSpec {
  std::string folder;
  std::vector<std::string> prelude;
  std::optional<ProgramArgs> program;  // none: the user's shell
  os::EnvironmentMap env;              // written in key order
  friend bool operator==(const RemoteCommandSpec&, const RemoteCommandSpec&) = default;
};

// One POSIX shell word: the text in single quotes, each single quote written as '\''.
std::string shell_single_quote(std::string_view text);

// The shell text that runs `remote` on the host (the argument of "bash -ilc").
std::string remote_command_script(const RemoteCommandSpec& remote);

LaunchCommand build_ssh_terminal_command(const SshLaunchTarget& target, const RemoteCommandSpec& remote);

// Prints OSC 777 "VELBRIN_REMOTE_PID=<pid>" from the shell about to become the agent, so the
// desktop learns the agent's remote process id.
std::string remote_pid_marker();

}  // namespace velbrin::agent_launch
