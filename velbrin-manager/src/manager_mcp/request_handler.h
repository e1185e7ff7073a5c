#pragma once

// The Manager MCP request handler: handshake, the four methods and the dispatch of the Manager
// tools. One scope per process, fixed at launch.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "manager_mcp/framed_server.h"
#include "manager_read/read_answer_memo.h"
#include "manager_storage/plan_transaction.h"

namespace velbrin::manager {

// The handles of the planning tools, all bound to the scope's Manager.
struct ManagerPlanningScope {
  PlanningScope resolve;
  PlanningScope plan;
  PlanningScope request;
};

struct ManagerMcpScope {
  std::filesystem::path registry;  // canonical
  std::string manager_id;
  std::optional<ManagerPlanningScope> planning;  // present in the planning server only
  // What manager_read keeps between calls; every read still reads the Manager's files again.
  std::unique_ptr<ManagerReadMemo> read_memo = std::make_unique<ManagerReadMemo>();
};

McpReply handle_manager_mcp_request(ManagerMcpSession& session, const ManagerMcpScope& scope,
                                    const nlohmann::json& id, const std::string& method,
                                    const nlohmann::json* params);

// manager_read: the query is answered from the Manager as saved, read again for every call.
McpReply manager_read_tool(const ManagerMcpScope& scope, const nlohmann::json& id,
                           const nlohmann::json& arguments);

}  // namespace velbrin::manager
