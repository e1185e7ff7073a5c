#include "cli/run_modes.h"

#include <filesystem>
#include <system_error>

#include "agent_bridge/executor_mode.h"
#include "agent_bridge/host_mcp_mode.h"
#include "app_paths/app_paths.h"
#include "attach/attach_mode.h"
#include "base/log.h"
#include "computer_use/computer_use_server.h"

namespace velbrin::cli {
namespace {

namespace fs = std::filesystem;

int unavailable(std::string_view tag, std::string_view what) {
  log::info(tag, "{} is not available in this build yet", what);
  return kUnavailableExitCode;
}

// The registry must name an existing folder before the Manager can be opened.
bool manager_registry_available(const std::string& registry) {
  std::error_code error;
  const fs::path canonical = fs::canonical(registry, error);
  return !error && fs::is_directory(canonical, error) && !error;
}

int run_manager_mcp(const ManagerMcpArgs& args) {
  if (!manager_registry_available(args.registry)) {
    log::info(kManagerMcpTag, "Manager registry is unavailable");
    return kArgumentErrorExitCode;
  }
  return unavailable(kManagerMcpTag, args.kind == ManagerMcpKind::Read ? "the Manager read MCP server"
                                                                       : "the Manager planning MCP server");
}

}  // namespace

int run_mode_entry(const RunMode& mode) {
  if (const auto* manager = std::get_if<ManagerMcpArgs>(&mode)) return run_manager_mcp(*manager);
  if (std::holds_alternative<ReceiptCollectionArgs>(mode))
    return unavailable(kCollectionTag, "receipt collection");
  if (std::holds_alternative<AgentBridgeAttachMode>(mode)) return attach::run_agent_bridge_attach();
  if (const auto* executor = std::get_if<AgentBridgeExecutorArgs>(&mode))
    return agent_bridge::run_agent_bridge_executor(*executor);
  if (const auto* host = std::get_if<AgentBridgeMcpArgs>(&mode))
    return agent_bridge::run_agent_bridge_mcp(host->broker_url, host->loopback);
  if (std::holds_alternative<SessionProbeMode>(mode))
    return unavailable("manager-session-probe", "the session probe");
  if (std::holds_alternative<ComputerUseMcpMode>(mode)) return computer_use::run_computer_use_mcp();
  return kUnavailableExitCode;
}

bool select_isolated_gui_root(const std::string& root) {
  auto selected = select_isolated_root(root);
  if (!selected) {
    log::info(kIsolatedGuiTag, "{}", selected.error().message);
    return false;
  }
  log::info(kIsolatedGuiTag, "app data root: {}", selected->string());
  return true;
}

}  // namespace velbrin::cli
