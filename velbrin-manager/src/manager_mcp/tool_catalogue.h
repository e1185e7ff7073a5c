#pragma once

// The tools/list entries of the Manager MCP servers and their argument schemas. The schemas are
// shown to the client only; every tool reads its arguments with its own record reader.

#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velbrin::manager {

// {"type":"object","additionalProperties":false,"properties":..,"required":[..]}
nlohmann::json json_schema_object(nlohmann::json properties,
                                  std::initializer_list<std::string_view> required);
nlohmann::json page_schema(std::string_view cursor, nlohmann::json cursor_schema);

nlohmann::json read_tool_schema();
nlohmann::json resolve_tool_schema();
nlohmann::json plan_tool_schema();
nlohmann::json request_tool_schema();

nlohmann::json read_tool_entry();
nlohmann::json resolve_tool_definition();
nlohmann::json plan_tool_definition();
nlohmann::json request_tool_definition();

// manager_read alone, or all four in the planning server.
nlohmann::json manager_tools_list(bool planning);

}  // namespace velbrin::manager
