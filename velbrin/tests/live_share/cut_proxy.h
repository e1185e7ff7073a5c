#pragma once

// A loopback TCP forwarder in front of a broker: tests cut every connection through it, or point
// it at another broker, to stand for a dropped network or a restarted broker.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velbrin::share_engine::testing {

class CutProxy {
 public:
  explicit CutProxy(std::uint16_t target_port);
  ~CutProxy();

  std::uint16_t port() const { return port_; }
  void set_target(std::uint16_t target_port) { target_.store(target_port); }
  // Closes every forwarded connection; new connections are still accepted.
  void cut_all();
  // How many connections were accepted so far.
  std::size_t accepted() const { return accepted_.load(); }

 private:
  void accept_loop();
  void forward(int client);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<std::uint16_t> target_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> accepted_{0};
  std::mutex lock_;
  std::vector<int> open_;  // both ends of every forwarded connection
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace velbrin::share_engine::testing
