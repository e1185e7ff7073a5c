#pragma once

// The progress of a desktop bridge task as a latest-value channel: the task publishes, the
// application reads the current value whenever it polls.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace velbrin::bridge {

namespace bridge_status {
struct Waiting {
  bool operator==(const Waiting&) const = default;
};
struct Ready {
  bool operator==(const Ready&) const = default;
};
struct Connecting {
  bool operator==(const Connecting&) const = default;
};
struct Connected {
  bool operator==(const Connected&) const = default;
};
// The attached agent is served, but the Client Executor has left; when the room closed with it,
// no Client can join again.
struct ClientLost {
  bool room_closed = false;
  bool operator==(const ClientLost&) const = default;
};
struct Stopped {
  std::string text;
  bool operator==(const Stopped&) const = default;
};
}  // namespace bridge_status

using BridgeTaskStatus =
    std::variant<bridge_status::Waiting, bridge_status::Ready, bridge_status::Connecting,
                 bridge_status::Connected, bridge_status::ClientLost, bridge_status::Stopped>;

class BridgeStatusChannel {
 public:
  explicit BridgeStatusChannel(BridgeTaskStatus initial) : value_(std::move(initial)) {}

  void publish(BridgeTaskStatus value) {
    {
      std::lock_guard lock(mutex_);
      value_ = std::move(value);
    }
    changed_.notify_all();
  }

  BridgeTaskStatus current() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  // Waits until the value satisfies `done` or the deadline passes; returns the value then.
  template <class Predicate>
  BridgeTaskStatus wait_until(std::chrono::steady_clock::time_point deadline, Predicate done) const {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, deadline, [&] { return done(value_); });
    return value_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  BridgeTaskStatus value_;
};

using SharedBridgeStatus = std::shared_ptr<BridgeStatusChannel>;

}  // namespace velbrin::bridge
