#include "agent_bridge_mcp/mcp_tool_error.h"

namespace velbrin::agent_bridge_mcp {

nlohmann::json mcp_text_tool_result(const nlohmann::json& id, std::string_view code) {
  nlohmann::json inner = {{"error", code}};
  nlohmann::json item = {{"type", "text"}, {"text", inner.dump()}};
  nlohmann::json result = {{"content", nlohmann::json::array({item})}, {"isError", true}};
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

bool meta_absent_or_object(const nlohmann::json& params) {
  if (!params.is_object()) return true;
  auto meta = params.find("_meta");
  return meta == params.end() || meta->is_object();
}

}  // namespace velbrin::agent_bridge_mcp
