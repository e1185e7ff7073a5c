#pragma once

// `--agent-bridge-executor`: reads the invite and the policy files, builds the executor from
// them, joins the host's bridge room and serves it until the room ends.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "bridge/engine/executor_args.h"

namespace velbrin::bridge {

inline constexpr std::size_t kInviteLimit = 8192;
inline constexpr std::uintmax_t kPolicyFileLimit = 131072;

// The process's exit code: 0 when the room ended, 2 after a failure.
int run_agent_bridge_executor(const AgentBridgeExecutorArgs& options);
// Done when the engine ended without failure; the failure text otherwise. `input` is read for an
// invite given as "-".
expected<void, std::string> run_bridge_executor_cli(const AgentBridgeExecutorArgs& options, int input);

// The invite line from `input`, checked and trimmed.
expected<std::string, std::string> read_invite_line(int input);
// A policy file's bytes; `label` is "command policy", "file policy" or "SSH policy".
expected<std::string, std::string> read_bridge_policy_file(const std::filesystem::path& path,
                                                           std::string_view label);

}  // namespace velbrin::bridge
