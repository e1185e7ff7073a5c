/*
 * Dispatches a parsed RunMode to the code that serves it and turns the outcome into a process exit
 * code. `run_mode_entry` tests the variant's alternatives one by one and returns from the first
 * that matches; the GUI alternative matches none of them and falls through to the last line. The
 * manager MCP mode opens its scope before its transport gets the standard streams, so a bad scope
 * and a broken transport give different codes. The isolated root is chosen by a separate call that
 * answers with a bool.
 */
#include "cli/run_modes.h"

#include <unistd.h>

#include <iostream>

#include "app_paths/app_paths.h"
#include "attach/attach_mode.h"
#include "base/log.h"
#include "base/program_version.h"
#include "bridge/engine/executor_mode.h"
#include "bridge/engine/host_mcp_mode.h"
#include "cli/usage_text.h"
#include "computer_use/computer_use_server.h"
#include "manager_mcp/manager_mcp_mode.h"
#include "manager_storage/receipt_collection_cli.h"
#include "session_probe/session_probe_mode.h"

namespace velbrin::cli {
namespace {

// Scope errors are argument-level errors (exit 2); a transport that ends badly exits with 1.
int run_manager_mcp(const ManagerMcpArgs& args) {
  auto scope =
      manager::open_manager_mcp_scope(args.kind == ManagerMcpKind::Planning, args.registry, args.manager_id);
  if (!scope) {
    log::info(kManagerMcpTag, "{}", scope.error());
    return kArgumentErrorExitCode;
  }
  // The scope is used again for the failure text, so it has to outlive the transport call.
  if (!manager::run_manager_mcp_transport(*scope, STDIN_FILENO, STDOUT_FILENO)) {
    log::info(kManagerMcpTag, "{}", manager::manager_transport_failure_text(*scope));
    return kUnavailableExitCode;
  }
  return 0;
}

}  // namespace

int run_mode_entry(const RunMode& mode) {
  // A text that did not reach standard output (a full disk, a closed pipe) is a failure.
  if (std::holds_alternative<HelpMode>(mode)) {
    // The flush has to come before the stream is tested: a write error in buffered text would
    // otherwise show up only after the exit code was chosen.
    std::cout << usage_text() << std::flush;
    return std::cout ? 0 : 1;
  }
  if (std::holds_alternative<VersionMode>(mode)) {
    std::cout << "velbrin " << kProgramVersion << '\n' << std::flush;
    return std::cout ? 0 : 1;
  }
  if (const auto* manager = std::get_if<ManagerMcpArgs>(&mode)) return run_manager_mcp(*manager);
  if (const auto* collection = std::get_if<ReceiptCollectionArgs>(&mode))
    return manager::run_receipt_collection_cli(collection->registry, collection->manager_id,
                                               collection->run_id, std::cout, std::cerr);
  if (std::holds_alternative<AgentBridgeAttachMode>(mode)) return attach::run_agent_bridge_attach();
  if (const auto* executor = std::get_if<AgentBridgeExecutorArgs>(&mode))
    return bridge::run_agent_bridge_executor(*executor);
  if (const auto* host = std::get_if<AgentBridgeMcpArgs>(&mode))
    return bridge::run_agent_bridge_mcp(host->broker_url, host->loopback);
  if (std::holds_alternative<SessionProbeMode>(mode))
    return session_probe::run_session_probe(STDIN_FILENO, STDOUT_FILENO);
  if (std::holds_alternative<ComputerUseMcpMode>(mode)) return computer_use::run_computer_use_mcp();
  // Reached with GuiMode; a new alternative without a branch above would also end here, with exit
  // code 1 and no message.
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
