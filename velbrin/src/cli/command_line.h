#pragma once

// The command line: which run mode the process is, and the validated arguments of that mode.
// Parsing is pure; `main` applies the side effects (isolated root, entries, exit codes).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "bridge/engine/executor_args.h"

namespace velbrin::cli {

enum class ManagerMcpKind : std::uint8_t { Read, Planning };

struct ManagerMcpArgs {
  std::string registry;
  std::string manager_id;
  ManagerMcpKind kind = ManagerMcpKind::Read;
  friend bool operator==(const ManagerMcpArgs&, const ManagerMcpArgs&) = default;
};

struct ReceiptCollectionArgs {
  std::string registry;
  std::string manager_id;
  std::string run_id;  // exactly as given
  friend bool operator==(const ReceiptCollectionArgs&, const ReceiptCollectionArgs&) = default;
};

using bridge::AgentBridgeExecutorArgs;
using bridge::InviteSource;
using bridge::InviteStandardInput;
using bridge::InviteText;

struct AgentBridgeMcpArgs {
  std::string broker_url;  // as accepted by parse_broker_url
  bool loopback = false;
  friend bool operator==(const AgentBridgeMcpArgs&, const AgentBridgeMcpArgs&) = default;
};

struct GuiMode {
  std::optional<std::string> isolated_root;  // set for the isolated GUI
  friend bool operator==(const GuiMode&, const GuiMode&) = default;
};
struct AgentBridgeAttachMode {
  friend bool operator==(const AgentBridgeAttachMode&, const AgentBridgeAttachMode&) = default;
};
struct SessionProbeMode {
  friend bool operator==(const SessionProbeMode&, const SessionProbeMode&) = default;
};
struct ComputerUseMcpMode {
  friend bool operator==(const ComputerUseMcpMode&, const ComputerUseMcpMode&) = default;
};

// Prints the usage text, or the version line, and exits.
struct HelpMode {
  friend bool operator==(const HelpMode&, const HelpMode&) = default;
};
struct VersionMode {
  friend bool operator==(const VersionMode&, const VersionMode&) = default;
};

using RunMode = std::variant<GuiMode, ReceiptCollectionArgs, ManagerMcpArgs, AgentBridgeAttachMode,
                             AgentBridgeExecutorArgs, AgentBridgeMcpArgs, SessionProbeMode,
                             ComputerUseMcpMode, HelpMode, VersionMode>;

// One tagged line on standard error and exit code 2.
struct ArgumentError {
  std::string_view tag;  // "isolated-gui", "manager-collection", ...
  std::string text;
  friend bool operator==(const ArgumentError&, const ArgumentError&) = default;
};

inline constexpr std::string_view kIsolatedGuiTag = "isolated-gui";
inline constexpr std::string_view kCollectionTag = "manager-collection";
inline constexpr std::string_view kManagerMcpTag = "manager-mcp";
inline constexpr std::string_view kExecutorTag = "agent-bridge-executor";
inline constexpr std::string_view kBridgeMcpTag = "agent-bridge-mcp";

// The mode checks in their fixed order; the first that matches decides. Arguments exclude the
// program path and are kept as the system delivered them (not necessarily UTF-8).
expected<RunMode, ArgumentError> parse_command_line(const std::vector<std::string>& args);

// The exact line written for an argument error, without the line break.
std::string argument_error_line(const ArgumentError& error);

}  // namespace velbrin::cli
