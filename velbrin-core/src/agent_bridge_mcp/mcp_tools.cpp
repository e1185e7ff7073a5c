#include "agent_bridge_mcp/mcp_tools.h"

#include <algorithm>
#include <vector>

#include "agent_bridge_mcp/mcp_request.h"

namespace velbrin::agent_bridge_mcp {

namespace {

using relay::BridgeCapability;
using relay::BridgeOperation;

std::vector<const BridgeCapability*> offering(const relay::BridgeCapabilitySet& set,
                                              BridgeOperation operation) {
  std::vector<const BridgeCapability*> out;
  for (const auto& capability : set.capabilities) {
    if (!capability.capability_id.empty() &&
        std::find(capability.operations.begin(), capability.operations.end(), operation) !=
            capability.operations.end())
      out.push_back(&capability);
  }
  return out;
}

nlohmann::json identifiers(const std::vector<const BridgeCapability*>& capabilities) {
  auto ids = nlohmann::json::array();
  for (const auto* capability : capabilities) ids.push_back(capability->capability_id);
  return ids;
}

nlohmann::json timeout_property() { return {{"type", "integer"}, {"minimum", 1}, {"maximum", 3600000}}; }

// What an agent's client may tell its user before a call: only reading, or changing the Client's
// machine.
enum class Effect : bool { reads, changes };

nlohmann::json descriptor(std::string_view name, std::string_view title, Effect effect,
                          std::string description, nlohmann::json properties, nlohmann::json required) {
  return {{"name", name},
          {"title", title},
          {"annotations",
           {{"readOnlyHint", effect == Effect::reads},
            {"destructiveHint", effect == Effect::changes},
            {"openWorldHint", false}}},
          {"description", std::move(description)},
          {"inputSchema",
           {{"type", "object"},
            {"additionalProperties", false},
            {"properties", std::move(properties)},
            {"required", std::move(required)}}}};
}

}  // namespace

nlohmann::json execute_tool_schema(const relay::BridgeCapabilitySet& set) {
  auto capabilities = offering(set, BridgeOperation::Execute);
  std::string description = "Execute on one Client capability: ";
  for (std::size_t i = 0; i < capabilities.size(); ++i) {
    if (i) description += ", ";
    description += capabilities[i]->capability_id + "=" + capabilities[i]->label +
                   " (max_timeout_ms=" + std::to_string(capabilities[i]->max_timeout_ms) + ")";
  }
  nlohmann::json properties = {
      {"run_id",
       {{"type", "string"},
        {"minLength", 1},
        {"maxLength", 128},
        {"description", "Optional Host session run ID; if supplied it must match this session."}}},
      {"operation", {{"type", "string"}, {"enum", {"execute"}}, {"default", "execute"}}},
      {"capability_id",
       {{"type", "string"}, {"minLength", 1}, {"maxLength", 128}, {"enum", identifiers(capabilities)}}},
      {"cwd_relative", {{"type", "string"}, {"maxLength", 4096}, {"default", ""}}},
      {"argv", {{"type", "array"}, {"items", {{"type", "string"}}}, {"minItems", 1}, {"maxItems", 256}}},
      {"timeout_ms", timeout_property()},
  };
  return descriptor("agent_bridge_execute", "Run an approved command", Effect::changes,
                    std::move(description), std::move(properties), {"capability_id", "argv", "timeout_ms"});
}

nlohmann::json file_tool_schema(const relay::BridgeCapabilitySet& set, BridgeOperation operation) {
  nlohmann::json properties = {
      {"capability_id", {{"type", "string"}, {"enum", identifiers(offering(set, operation))}}},
      {"path_relative", {{"type", "string"}, {"minLength", 1}, {"maxLength", 4096}}},
      {"timeout_ms", timeout_property()},
  };
  if (operation == BridgeOperation::ReadFile) {
    properties["max_bytes"] = {{"type", "integer"}, {"minimum", 1}, {"maximum", 131072}};
    return descriptor("agent_bridge_read_file", "Read an approved file", Effect::reads,
                      "Read bounded bytes from a Client-approved relative path.", std::move(properties),
                      {"capability_id", "path_relative", "max_bytes", "timeout_ms"});
  }
  properties["content_base64"] = {{"type", "string"}, {"maxLength", 65536}};
  properties["overwrite"] = {{"type", "boolean"}};
  return descriptor("agent_bridge_write_file", "Write an approved file", Effect::changes,
                    "Write bounded base64 bytes to a Client-approved relative path.", std::move(properties),
                    {"capability_id", "path_relative", "content_base64", "overwrite", "timeout_ms"});
}

nlohmann::json agent_bridge_tool_list(const nlohmann::json& id, const relay::BridgeCapabilitySet* set) {
  auto tools = nlohmann::json::array();
  if (set) {
    if (!offering(*set, BridgeOperation::Execute).empty()) tools.push_back(execute_tool_schema(*set));
    for (auto operation : {BridgeOperation::ReadFile, BridgeOperation::WriteFile}) {
      if (!offering(*set, operation).empty()) tools.push_back(file_tool_schema(*set, operation));
    }
  }
  return agent_bridge_result(id, {{"tools", std::move(tools)}});
}

}  // namespace velbrin::agent_bridge_mcp
