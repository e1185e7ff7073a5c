#include "bridge/update.h"

#include <utility>

#include "agents/launcher/overlay.h"
#include "base/overloaded.h"
#include "bridge/client.h"
#include "bridge/dialog.h"
#include "bridge/host.h"

namespace velbrin::app {

Task update_bridge(const handlers::BridgeSlices& slices, FamilyMessage<BridgeMessages>& message,
                   const BridgeContext& context) {
  BridgeState& bridge = slices.bridge;
  return message.visit(Overloaded{
      [&](OpenAgentBridgeDialog&) {
        handlers::close_launcher_overlay(slices.agents, slices.claims, slices.workspace);
        handlers::open_agent_bridge_dialog(slices);
        return Task{};
      },
      [&](AgentBridgeDialogMessage& dialog) {
        return handlers::update_agent_bridge_dialog(slices, std::move(dialog.message), context.clipboard,
                                                    context.content);
      },
      [&](AgentBridgeClientTick&) { return handlers::poll_executor_status(bridge); },
      [&](AgentBridgeHostTick&) { return handlers::poll_host_bridge_status(bridge); },
      [&](AgentBridgeHostCreated&) {
        handlers::take_host_bridge_start(bridge);
        return Task{};
      },
      [&](AgentBridgeClientConnected&) {
        handlers::take_executor_start(bridge);
        return Task{};
      },
      [&](AgentBridgeSelfTestDone& done) {
        handlers::finish_bridge_self_test(bridge, std::move(done));
        return Task{};
      },
  });
}

}  // namespace velbrin::app
