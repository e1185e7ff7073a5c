#pragma once

// The two Manager MCP server modes: the scope opened once at launch, then the framed loop over
// standard input and output until the client ends.

#include <string>
#include <string_view>

#include "base/expected.h"
#include "manager_mcp/request_handler.h"

namespace velbrin::manager {

// Fails with "Manager registry is unavailable", "Manager workspace is unavailable" or
// "Manager planning scope is unavailable".
expected<ManagerMcpScope, std::string> open_manager_mcp_scope(bool planning, const std::string& registry,
                                                              std::string_view manager_id);

// Serves one session on the two descriptors; the error text of a transport that ended badly.
expected<void, std::string> run_manager_mcp_transport(const ManagerMcpScope& scope, int input_fd,
                                                      int output_fd);

// "Manager read MCP transport ended with an error." or its planning form.
std::string_view manager_transport_failure_text(const ManagerMcpScope& scope);

}  // namespace velbrin::manager
