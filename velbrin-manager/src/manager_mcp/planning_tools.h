#pragma once

// The three write tools of the planning server. Each reads its arguments with its own record
// reader, hands the request to its idempotent transaction and answers the whole JSON-RPC
// response: a malformed call is -32602 "Invalid tool arguments", a refusal of the service a
// failure tool result with its code. A Manager whose lock another writer holds is waited for a
// bounded moment, off the reading thread, before "busy" is answered.

#include <nlohmann/json.hpp>

#include "manager_mcp/argument_values.h"
#include "manager_mcp/framed_server.h"
#include "manager_records/outbox_request.h"
#include "manager_storage/plan_transaction.h"

namespace velbrin::manager {

ArgumentResult<PlanRequest> read_plan_arguments(const nlohmann::json& arguments);
ArgumentResult<ResolveRequest> read_resolve_arguments(const nlohmann::json& arguments);
ArgumentResult<OutboxRequest> read_outbox_arguments(const nlohmann::json& arguments);

McpReply manager_plan_tool(const PlanningScope& plan, const nlohmann::json& id,
                           const nlohmann::json& arguments);
McpReply manager_resolve_tool(const PlanningScope& resolve, const nlohmann::json& id,
                              const nlohmann::json& arguments);
McpReply manager_request_tool(const PlanningScope& request, const nlohmann::json& id,
                              const nlohmann::json& arguments);

}  // namespace velbrin::manager
