#pragma once

// The handshake every framed MCP server shares: "initialize" once, with the version agreed by the
// server, "ping" at any time, and the tool methods only once the client has said it is ready.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "manager_mcp/framed_server.h"

namespace velbrin::manager {

// The client's version when the server speaks it, else the server's own newest.
std::string agreed_protocol_version(std::string_view asked);

// Answers "initialize": a second one and invalid params are refused; otherwise the session takes
// the agreed version and the answer is `result` with "protocolVersion" added.
nlohmann::json answer_initialize(ManagerMcpSession& session, const nlohmann::json& id,
                                 const nlohmann::json* params, nlohmann::json result);

// The answer to "ping", or to a tool method before the session is ready; none when `method` is a
// tool method the server may now serve (or no method of the handshake).
std::optional<nlohmann::json> answer_handshake(const ManagerMcpSession& session, const nlohmann::json& id,
                                               std::string_view method, const nlohmann::json* params);

}  // namespace velbrin::manager
