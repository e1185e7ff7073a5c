#pragma once

// A loopback server that takes every connection and never says a word: a host that makes its
// clients wait for their whole time-out. It tells how many connections it was asked for and how
// many of them the client gave up on.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "testing/socket_io.h"

namespace velbrin::testing_support {

class SilentHost {
 public:
  SilentHost() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(listener_, 16);
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
  }
  SilentHost(const SilentHost&) = delete;
  SilentHost& operator=(const SilentHost&) = delete;
  ~SilentHost() { hang_up(); }

  std::uint16_t port() const { return port_; }
  std::size_t asked() const { return asked_.load(); }
  std::size_t given_up() const { return given_up_.load(); }

  // Stops listening and closes every connection: the waiting clients fail at once.
  void hang_up() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
    ::close(listener_);
  }

 private:
  void serve(const std::stop_token& stop) {
    std::vector<pollfd> watched{{listener_, POLLIN, 0}};
    while (!stop.stop_requested()) {
      if (::poll(watched.data(), watched.size(), 20) <= 0) continue;
      for (std::size_t i = 1; i < watched.size(); ++i) {
        if (watched[i].revents == 0) continue;
        char byte[512];
        // Whatever the client says goes unanswered; its end of the connection is what counts.
        if (receive_retrying(watched[i].fd, byte, sizeof byte) > 0) continue;
        ::close(watched[i].fd);
        watched[i].fd = -1;
        ++given_up_;
      }
      std::erase_if(watched, [](const pollfd& entry) { return entry.fd < 0; });
      if (watched[0].revents & POLLIN) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
          watched.push_back({connection, POLLIN, 0});
          ++asked_;
        }
      }
    }
    for (std::size_t i = 1; i < watched.size(); ++i) ::close(watched[i].fd);
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<std::size_t> asked_{0};
  std::atomic<std::size_t> given_up_{0};
  std::jthread thread_;
};

}  // namespace velbrin::testing_support
