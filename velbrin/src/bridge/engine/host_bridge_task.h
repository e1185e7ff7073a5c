#pragma once

// The desktop's host bridge: a bridge room on the broker plus a private loopback listener where
// exactly one local agent attaches with the attachment secret and is then served the bridge's
// MCP tools. The task runs on its own thread until the agent's session ends, an error stops it,
// or the application releases the handle.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/expected.h"
#include "bridge/engine/bridge_status.h"
#include "relay/secure_memory.h"
#include "relay_link/wakeup.h"

namespace velbrin::bridge {

inline constexpr std::size_t kAttachmentLineLimit = 512;
inline constexpr std::chrono::seconds kAttachmentAuthTimeout{10};

// Holds a duplicate of the attached agent's socket, so a stop can shut the connection down while
// the task is blocked serving it.
class AttachmentSlot {
 public:
  ~AttachmentSlot() { close(); }
  void put(int fd);
  // Shuts the socket down in both directions and closes it.
  void close();

 private:
  std::mutex mutex_;
  int fd_ = -1;
};

// The handle's stop, which wakes the task wherever it sleeps: waiting for the executor (the
// room's wakeup) or for an agent to attach (a descriptor polled beside the listener).
class TaskStop {
 public:
  TaskStop(int fd, relay_link::SharedWakeup wakeup) : fd_(fd), wakeup_(std::move(wakeup)) {}
  ~TaskStop();
  TaskStop(const TaskStop&) = delete;
  TaskStop& operator=(const TaskStop&) = delete;

  void request();
  bool requested() const { return requested_; }
  int fd() const { return fd_; }  // readable once requested

 private:
  std::atomic<bool> requested_{false};
  int fd_;
  relay_link::SharedWakeup wakeup_;
};

struct HostBridgeShared {
  HostBridgeShared(int stop_fd, relay_link::SharedWakeup wakeup) : stop(stop_fd, std::move(wakeup)) {}
  AttachmentSlot slot;
  TaskStop stop;
};

class HostBridgeHandle {
 public:
  HostBridgeHandle(relay::SecretText invite, std::string endpoint, relay::SecretText secret,
                   std::shared_ptr<HostBridgeShared> shared, SharedBridgeStatus status, std::thread task)
      : invite_(std::move(invite)),
        endpoint_(std::move(endpoint)),
        secret_(std::move(secret)),
        shared_(std::move(shared)),
        status_(std::move(status)),
        task_(std::move(task)) {}
  HostBridgeHandle(const HostBridgeHandle&) = delete;
  HostBridgeHandle& operator=(const HostBridgeHandle&) = delete;
  // Stops the bridge: the stop signal, then the attached connection shut down, then the task ended.
  ~HostBridgeHandle();

  std::string_view invite() const { return invite_.view(); }
  const std::string& endpoint() const { return endpoint_; }   // "127.0.0.1:<port>"
  std::string_view secret() const { return secret_.view(); }  // 43 characters of base64url
  const BridgeStatusChannel& status() const { return *status_; }

 private:
  relay::SecretText invite_;
  std::string endpoint_;
  relay::SecretText secret_;
  std::shared_ptr<HostBridgeShared> shared_;
  SharedBridgeStatus status_;
  std::thread task_;
};

expected<std::unique_ptr<HostBridgeHandle>, std::string> start_host_bridge(const std::string& broker_url,
                                                                           bool allow_loopback);

// The outcome of reading an attachment line: success, or why the connection is dropped.
expected<void, std::string> authenticate_attachment(int fd, std::string_view secret,
                                                    std::chrono::steady_clock::time_point deadline);

}  // namespace velbrin::bridge
