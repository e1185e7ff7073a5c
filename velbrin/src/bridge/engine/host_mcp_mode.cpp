#include "bridge/engine/host_mcp_mode.h"

#include <unistd.h>

#include "agent_bridge_mcp/mcp_writer.h"
#include "base/log.h"
#include "bridge/engine/bridge_room.h"
#include "bridge/engine/host_engine.h"

namespace velbrin::bridge {
namespace {

constexpr std::string_view kTag = "agent-bridge-mcp";

}  // namespace

expected<void, std::string> run_bridge_host_stdio(const std::string& broker_url, bool allow_loopback) {
  log::info(kTag, "opening Broker room");
  auto bridge = create_bridge_room(broker_url, allow_loopback);
  if (!bridge) return fail(bridge.error());
  {
    const auto invite = relay::build_invite(bridge->invite);
    log::info(kTag, "Client Executor invite (bearer; keep private): {}", invite.view());
  }
  log::info(kTag, "waiting for Client Executor while serving MCP stdio");
  BridgeHostEngine engine(std::move(*bridge));
  agent_bridge_mcp::McpWriter writer(STDOUT_FILENO);
  return agent_bridge_mcp::serve_bridge_mcp(engine, std::nullopt,
                                            "agent-bridge-mcp-" + std::to_string(::getpid()),
                                            {STDIN_FILENO, &writer, STDERR_FILENO});
}

int run_agent_bridge_mcp(const std::string& broker_url, bool allow_loopback) {
  auto served = run_bridge_host_stdio(broker_url, allow_loopback);
  if (served) return 0;
  log::info(kTag, "{}", served.error());
  return 2;
}

}  // namespace velbrin::bridge
