#include "bridge/engine/desktop_executor_task.h"

#include "bridge/engine/bridge_room.h"
#include "bridge/engine/executor_engine.h"
#include "client_executor/executor_error.h"

namespace velbrin::bridge {
namespace {

std::string run_desktop_executor(ExecutorBridge& bridge,
                                 std::shared_ptr<client_executor::ClientExecutor> executor,
                                 const std::atomic<bool>& stop) {
  auto served = serve_bridge_room(bridge, std::move(executor), kDesktopRunTimeBound, &stop);
  if (!served) return served.error();
  if (*served == RoomServed::Unexpected) return "Agent Bridge Executor received an unexpected Host payload";
  return "Executor stopped";
}

}  // namespace

DesktopExecutorHandle::~DesktopExecutorHandle() {
  *stop_ = true;
  wakeup_->notify();
  if (task_.joinable()) task_.join();
}

expected<std::unique_ptr<DesktopExecutorHandle>, std::string> start_desktop_executor(
    const relay::Invite& invite, std::vector<client_executor::ClientTarget> targets,
    client_executor::ClientExecutorPolicy commands, client_executor::ClientExecutorFilePolicy files) {
  auto executor =
      client_executor::build_client_executor(std::move(targets), std::move(commands), std::move(files));
  if (!executor) return fail(client_executor::error_text(executor.error()));
  auto status = std::make_shared<BridgeStatusChannel>(bridge_status::Connecting{});
  auto bridge = join_bridge_room(invite);
  if (!bridge) return fail(bridge.error());
  if (auto sent = seal_bridge_event(*bridge, relay::payload::BridgeCapabilities{executor->capabilities()});
      !sent)
    return fail(sent.error());
  status->publish(bridge_status::Connected{});

  auto stop = std::make_shared<std::atomic<bool>>(false);
  relay_link::SharedWakeup wakeup = bridge->link.wakeup;
  std::thread task([bridge = std::move(*bridge),
                    executor = std::make_shared<client_executor::ClientExecutor>(std::move(*executor)),
                    status, stop]() mutable {
    std::string outcome = run_desktop_executor(bridge, executor, *stop);
    status->publish(bridge_status::Stopped{std::move(outcome)});
  });
  return std::make_unique<DesktopExecutorHandle>(std::move(status), std::move(stop), std::move(wakeup),
                                                 std::move(task));
}

}  // namespace velbrin::bridge
