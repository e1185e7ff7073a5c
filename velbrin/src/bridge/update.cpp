#include "app/family_updates.h"

#include <utility>

#include "agents/launcher/overlay.h"
#include "base/overloaded.h"
#include "bridge/client.h"
#include "bridge/dialog.h"
#include "bridge/host.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<BridgeMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](OpenAgentBridgeDialog&) {
        handlers::close_launcher_overlay(app, app, app);
        handlers::open_agent_bridge_dialog(app, app, app, app, app, app, app);
        return Task{};
      },
      [&](AgentBridgeDialogMessage& bridge) {
        return handlers::update_agent_bridge_dialog(app, std::move(bridge.message), context.clipboard);
      },
      [&](AgentBridgeClientTick&) { return handlers::poll_executor_status(app); },
      [&](AgentBridgeHostTick&) { return handlers::poll_host_bridge_status(app); },
      [&](AgentBridgeHostCreated&) {
        handlers::take_host_bridge_start(app);
        return Task{};
      },
      [&](AgentBridgeClientConnected&) {
        handlers::take_executor_start(app);
        return Task{};
      },
      [&](AgentBridgeSelfTestDone& done) {
        handlers::finish_bridge_self_test(app, std::move(done));
        return Task{};
      },
  });
}

}  // namespace velbrin::app
