#pragma once

// A tool failure reported inside the tools/call result, and the optional "_meta" check.

#include <string_view>

#include <nlohmann/json.hpp>

namespace velbrin::agent_bridge_mcp {

// {"id":I,"jsonrpc":"2.0","result":{"content":[{"text":"{\"error\":code}","type":"text"}],"isError":true}}
nlohmann::json mcp_text_tool_result(const nlohmann::json& id, std::string_view code);

// True when `params` has no "_meta" member or that member is an object.
bool meta_absent_or_object(const nlohmann::json& params);

}  // namespace velbrin::agent_bridge_mcp
