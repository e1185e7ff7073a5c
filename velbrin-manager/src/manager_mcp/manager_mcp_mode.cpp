#include "manager_mcp/manager_mcp_mode.h"

#include <filesystem>
#include <system_error>

#include "agent_bridge_mcp/mcp_line.h"
#include "manager_storage/manager_loading.h"

namespace velbrin::manager {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStdinBufferSize = 8192;

expected<PlanningScope, TransactionErrorCode> planning_handle(const fs::path& registry, std::string_view id) {
  auto view = open_manager_view(registry, id);
  if (!view) return fail(view.error());
  return PlanningScope{view->registry_root, view->manager_id, view->record_path};
}

}  // namespace

expected<ManagerMcpScope, std::string> open_manager_mcp_scope(bool planning, const std::string& registry,
                                                              std::string_view manager_id) {
  std::error_code error;
  const fs::path canonical = fs::canonical(registry, error);
  if (error || !fs::is_directory(canonical, error) || error)
    return fail(std::string("Manager registry is unavailable"));
  if (!open_manager(canonical, manager_id)) return fail(std::string("Manager workspace is unavailable"));
  ManagerMcpScope scope{canonical, std::string(manager_id), std::nullopt};
  if (!planning) return scope;
  auto resolve = planning_handle(canonical, manager_id);
  auto plan = resolve ? planning_handle(canonical, manager_id) : resolve;
  auto request = plan ? planning_handle(canonical, manager_id) : plan;
  if (!request) return fail(std::string("Manager planning scope is unavailable"));
  scope.planning = ManagerPlanningScope{std::move(*resolve), std::move(*plan), std::move(*request)};
  return scope;
}

expected<void, std::string> run_manager_mcp_transport(const ManagerMcpScope& scope, int input_fd,
                                                      int output_fd) {
  agent_bridge_mcp::BufferedReader input(agent_bridge_mcp::fd_read_source(input_fd), kStdinBufferSize);
  return run_framed_mcp_server(input, fd_line_sink(output_fd),
                               [&scope](ManagerMcpSession& session, const nlohmann::json& id,
                                        const std::string& method, const nlohmann::json* params) {
                                 return handle_manager_mcp_request(session, scope, id, method, params);
                               });
}

std::string_view manager_transport_failure_text(const ManagerMcpScope& scope) {
  return scope.planning ? "Manager planning MCP transport ended with an error."
                        : "Manager read MCP transport ended with an error.";
}

}  // namespace velbrin::manager
