#pragma once

// Prepares an agent launch whose only way to the bridge is an MCP server that the agent starts
// itself: this executable in attach mode, reached through two environment variables.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "agent_launch/launch_command.h"
#include "base/expected.h"

namespace velbrin::bridge_launch {

inline constexpr std::string_view kBridgeServerName = "velbrin-agent-bridge";
inline constexpr std::string_view kEndpointVariable = "VELBRIN_AGENT_BRIDGE_ENDPOINT";
inline constexpr std::string_view kTokenVariable = "VELBRIN_AGENT_BRIDGE_TOKEN";

// A generated configuration file (one agent) or command-line overrides (the other).
enum class McpConfigStyle { ConfigFile, Overrides };

// Owns the private folder of a generated configuration; releasing it deletes the folder.
class AgentBridgeLaunch {
 public:
  AgentBridgeLaunch() = default;
  AgentBridgeLaunch(std::filesystem::path folder, std::filesystem::path config_file)
      : folder_(std::move(folder)), config_file_(std::move(config_file)) {}
  AgentBridgeLaunch(AgentBridgeLaunch&& other) noexcept;
  AgentBridgeLaunch& operator=(AgentBridgeLaunch&& other) noexcept;
  AgentBridgeLaunch(const AgentBridgeLaunch&) = delete;
  AgentBridgeLaunch& operator=(const AgentBridgeLaunch&) = delete;
  ~AgentBridgeLaunch();

  const std::optional<std::filesystem::path>& config_file() const { return config_file_; }
  const std::optional<std::filesystem::path>& folder() const { return folder_; }

 private:
  std::optional<std::filesystem::path> folder_;
  std::optional<std::filesystem::path> config_file_;
};

struct AgentBridgeLaunchError {
  std::string text;
  friend bool operator==(const AgentBridgeLaunchError&, const AgentBridgeLaunchError&) = default;
};

// On failure the command is left as it was.
expected<AgentBridgeLaunch, AgentBridgeLaunchError> launch_bridge_agent(
    agent_launch::LaunchCommand& command, McpConfigStyle style, const std::filesystem::path& executable,
    std::string_view endpoint, std::string_view secret);

bool bridge_mcp_override_present(std::string_view argument);
std::string toml_basic_string(std::string_view text);
expected<std::string, AgentBridgeLaunchError> exact_utf8_path(const std::filesystem::path& path);

}  // namespace velbrin::bridge_launch
