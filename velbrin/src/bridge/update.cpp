#include "bridge/update.h"

#include <utility>

#include "agents/launcher/overlay.h"
#include "base/overloaded.h"
#include "bridge/client.h"
#include "bridge/dialog.h"
#include "bridge/host.h"

namespace velbrin::bridge {

runtime::Task update_bridge(const BridgeSlices& slices, runtime::FamilyMessage<BridgeMessages>& message,
                            const BridgeContext& context) {
  BridgeState& bridge = slices.bridge;
  return message.visit(Overloaded{
      [&](OpenAgentBridgeDialog&) {
        agents::close_launcher_overlay(slices.agents, slices.claims, slices.workspace);
        open_agent_bridge_dialog(slices);
        return runtime::Task{};
      },
      [&](AgentBridgeDialogMessage& dialog) {
        return update_agent_bridge_dialog(slices, std::move(dialog.message), context.clipboard,
                                          context.content);
      },
      [&](AgentBridgeClientTick&) { return poll_executor_status(bridge); },
      [&](AgentBridgeHostTick&) { return poll_host_bridge_status(bridge); },
      [&](AgentBridgeHostCreated&) {
        take_host_bridge_start(bridge);
        return runtime::Task{};
      },
      [&](AgentBridgeClientConnected&) {
        take_executor_start(bridge);
        return runtime::Task{};
      },
      [&](AgentBridgeSelfTestDone& done) {
        finish_bridge_self_test(bridge, std::move(done));
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::bridge
