#pragma once

// The tools the computer-use MCP server offers: their catalogue for tools/list, and the answer to
// one tools/call. A failing tool answers with "isError" true; only a name that is no tool is a
// JSON-RPC error (-32602).

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"
#include "computer_use/desktop_operations.h"

namespace velbrin::computer_use {

// {"id":...,"jsonrpc":"2.0","result":...}; an absent id is written as null.
nlohmann::json jsonrpc_result_response(const std::optional<nlohmann::json>& id, nlohmann::json result);
nlohmann::json text_content(std::string_view text);
nlohmann::json object_input_schema(nlohmann::json properties, nlohmann::json required);

nlohmann::json computer_use_tools();

// A signed 32-bit integer argument. Errors: "missing integer arg '<name>'",
// "arg '<name>' out of i32 range".
expected<std::int32_t, std::string> integer_arg(const nlohmann::json& arguments, std::string_view name);

// `stop` is requested when the client cancels the call: a waiting tool ends early.
nlohmann::json dispatch_computer_use_request(const std::optional<nlohmann::json>& id,
                                             const nlohmann::json& request, DesktopOperations& desktop,
                                             const std::stop_token& stop = {});

}  // namespace velbrin::computer_use
