#pragma once

// The desktop's executor: joins the host's room with its invite, announces the one capability the
// user chose and serves the host's requests on its own thread until the room ends, an error stops
// it, or the application releases the handle.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/expected.h"
#include "bridge/engine/bridge_status.h"
#include "client_executor/executor.h"
#include "relay/invite.h"
#include "relay_link/wakeup.h"

namespace velbrin::bridge {

inline constexpr std::chrono::milliseconds kDesktopRunTimeBound{300000};

class DesktopExecutorHandle {
 public:
  DesktopExecutorHandle(SharedBridgeStatus status, std::shared_ptr<std::atomic<bool>> stop,
                        relay_link::SharedWakeup wakeup, std::thread task)
      : status_(std::move(status)),
        stop_(std::move(stop)),
        wakeup_(std::move(wakeup)),
        task_(std::move(task)) {}
  DesktopExecutorHandle(const DesktopExecutorHandle&) = delete;
  DesktopExecutorHandle& operator=(const DesktopExecutorHandle&) = delete;
  // Stops the task; a command it is running ends at once with its process group.
  ~DesktopExecutorHandle();

  const BridgeStatusChannel& status() const { return *status_; }

 private:
  SharedBridgeStatus status_;
  std::shared_ptr<std::atomic<bool>> stop_;
  relay_link::SharedWakeup wakeup_;  // the room's, told after `stop_` is set
  std::thread task_;
};

expected<std::unique_ptr<DesktopExecutorHandle>, std::string> start_desktop_executor(
    const relay::Invite& invite, std::vector<client_executor::ClientTarget> targets,
    client_executor::ClientExecutorPolicy commands, client_executor::ClientExecutorFilePolicy files);

}  // namespace velbrin::bridge
