#pragma once

// What the executor run mode is started with: the command line fills it in, the run mode reads
// nothing else of the command line.

#include <optional>
#include <string>
#include <variant>

namespace velbrin::bridge {

struct InviteText {
  std::string text;  // untrimmed
  friend bool operator==(const InviteText&, const InviteText&) = default;
};
struct InviteStandardInput {
  friend bool operator==(const InviteStandardInput&, const InviteStandardInput&) = default;
};
using InviteSource = std::variant<InviteText, InviteStandardInput>;

struct AgentBridgeExecutorArgs {
  std::string command_policy;
  InviteSource invite;
  std::optional<std::string> workspace;
  std::optional<std::string> file_policy;
  std::optional<std::string> ssh_policy;
  bool loopback = false;
  friend bool operator==(const AgentBridgeExecutorArgs&, const AgentBridgeExecutorArgs&) = default;
};

}  // namespace velbrin::bridge
