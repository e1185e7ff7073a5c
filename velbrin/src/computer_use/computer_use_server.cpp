#include "computer_use/computer_use_server.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "base/sigpipe_hold.h"
#include "computer_use/computer_use_tools.h"
#include "manager_mcp/mcp_lifecycle.h"
#include "manager_mcp/mcp_responses.h"

namespace velbrin::computer_use {
namespace {

using json = nlohmann::json;
using manager::ManagerMcpSession;
using manager::McpReply;

constexpr std::string_view kTag = "[cu-mcp] ";
constexpr std::size_t kStdinBufferSize = 8192;

void diagnose(std::ostream& diagnostics, std::string_view text) {
  diagnostics << kTag << text << '\n';
  diagnostics.flush();
}

// A wait and a scroll burst may take a while: they run on the worker, where a cancellation or the
// end of the input stops them.
bool runs_on_worker(const json* params) {
  if (params == nullptr || !params->is_object()) return false;
  const auto name = params->find("name");
  return name != params->end() && (*name == "wait" || *name == "scroll");
}

McpReply reply_to(ManagerMcpSession& session, DesktopOperations& desktop, const json& id,
                  const std::string& method, const json* params) {
  if (auto answered = manager::answer_handshake(session, id, method, params)) return std::move(*answered);
  if (method == "initialize")
    return manager::answer_initialize(
        session, id, params,
        {{"capabilities", {{"tools", json::object()}}},
         {"serverInfo", {{"name", "velbrin-computer-use"}, {"version", "0.1.10"}}}});
  if (method == "tools/list") return jsonrpc_result_response(id, {{"tools", computer_use_tools()}});
  if (method == "tools/call") {
    json request = json::object();
    if (params) request["params"] = *params;
    // Every other call is answered at once, here; the desktop opens a connection per operation,
    // so a scroll on the worker and a click here do not share one.
    if (!runs_on_worker(params)) return dispatch_computer_use_request(id, request, desktop);
    return manager::DeferredReply{
        [&desktop, id, request = std::move(request)](std::stop_token stop) -> manager::McpAnswer {
          return dispatch_computer_use_request(id, request, desktop, stop);
        }};
  }
  return manager::write_jsonrpc_error(&id, -32601, "method not found: " + method);
}

}  // namespace

expected<void, std::string> serve_computer_use_mcp(agent_bridge_mcp::BufferedReader& input,
                                                   const manager::McpLineSink& output,
                                                   std::ostream& diagnostics, DesktopOperations& desktop) {
  diagnose(diagnostics, "velbrin computer-use MCP server starting (stdio)");
  auto served = manager::run_framed_mcp_server(
      input, output,
      [&desktop](ManagerMcpSession& session, const json& id, const std::string& method, const json* params) {
        return reply_to(session, desktop, id, method, params);
      });
  if (!served) diagnose(diagnostics, served.error());
  diagnose(diagnostics, "stdin closed; exiting");
  return served;
}

int run_computer_use_mcp() {
  // An agent that goes away closes our output: the write fails and the server ends quietly.
  const SigpipeHold hold_sigpipe;
  agent_bridge_mcp::BufferedReader input(agent_bridge_mcp::fd_read_source(STDIN_FILENO), kStdinBufferSize);
  (void)serve_computer_use_mcp(input, manager::fd_line_sink(STDOUT_FILENO), std::cerr, x11_desktop());
  return 0;
}

}  // namespace velbrin::computer_use
