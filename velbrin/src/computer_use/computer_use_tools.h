#pragma once

// The ten computer-use tools as an agent sees them, and the answer to one tools/call request.
// A tool's failure is reported inside its result, never as a JSON-RPC error.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"
#include "computer_use/desktop.h"

namespace velbrin::computer_use {

nlohmann::json computer_use_tools();
nlohmann::json dispatch_computer_use_request(DesktopOperations& desktop, const nlohmann::json* id,
                                             const nlohmann::json& request);

expected<std::int32_t, std::string> integer_arg(const nlohmann::json& arguments, std::string_view name);
nlohmann::json text_content(std::string text);
nlohmann::json jsonrpc_result_response(const nlohmann::json* id, nlohmann::json result);
nlohmann::json object_input_schema(nlohmann::json properties, nlohmann::json required);

}  // namespace velbrin::computer_use
