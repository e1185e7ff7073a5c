#pragma once

// The OpenSSH client command lines, each built as an argument vector. A destination, jump host
// or forwarding value beginning with "-" is refused, so that text from a host entry can never
// become an option of the client.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"

namespace velbrin::remote {

struct SshCommand {
  std::string program;
  std::vector<std::string> args;
  friend bool operator==(const SshCommand&, const SshCommand&) = default;

  // Program and arguments in one list.
  std::vector<std::string> argv() const;
};

using SshCommandResult = expected<SshCommand, std::string>;

// The system OpenSSH client, found on PATH.
std::string ssh_program_path();

// Runs one remote command without a terminal and without ever prompting.
SshCommandResult build_ssh_exec_command(const std::string& destination, std::optional<std::uint16_t> port,
                                        const std::string& remote_command);

struct SshTerminalTarget {
  std::string destination;
  std::optional<std::uint16_t> port;
  bool forward_agent = false;
  std::vector<std::string> jump;
  std::vector<std::string> forward;
};

struct RemoteLaunch {
  std::string cwd;
  std::vector<std::string> pre_commands;
  struct Program {
    std::string program;
    std::vector<std::string> args;
  };
  std::optional<Program> program;  // none: the user's shell
  std::map<std::string, std::string> env;
};

// "bash -ilc '<cd folder && pre-commands && exec env ... program args>'"; the variables always
// hold COLORTERM ("truecolor" unless the launch sets it).
std::string build_remote_exec_command(const RemoteLaunch& launch);

// An interactive session on a terminal.
SshCommandResult build_ssh_terminal_command(const SshTerminalTarget& target, const RemoteLaunch& launch);

// The default SSH user: USER, else USERNAME, when set and not empty.
std::optional<std::string> env_user_name();

}  // namespace velbrin::remote
