#pragma once

// A relay between one X client and a private X server whose messages to the client a test can
// hold back: the server has answered a request, and what it sends next waits behind that answer,
// until the test lets them through. The client connects over TCP on the loopback (the relay's
// display name); the relay reaches the server through its local socket.

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velbrin::test_support {

class HeldXRelay {
 public:
  // `server` is the private server's display name (":N").
  explicit HeldXRelay(const std::string& server) : server_socket_("/tmp/.X11-unix/X" + server.substr(1)) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Display N listens on port 6000 + N: the first free one well above the usual displays.
    for (int display = 400; display < 1000 && name_.empty(); ++display) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
      if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listener_, 1) == 0)
        name_ = "127.0.0.1:" + std::to_string(display);
    }
    if (!name_.empty() && wake_ >= 0) relay_ = std::thread([this] { run(); });
  }
  HeldXRelay(const HeldXRelay&) = delete;
  HeldXRelay& operator=(const HeldXRelay&) = delete;
  ~HeldXRelay() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    poke();
    if (relay_.joinable()) relay_.join();
    for (const int fd : {listener_, client_, server_, wake_})
      if (fd >= 0) ::close(fd);
  }

  // Empty when no port could be had.
  const std::string& name() const { return name_; }

  // From now on the server's messages wait in the relay. Call it while nothing is on its way to
  // the client, so that what is held starts at a message's start.
  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  // Whether the server's answer to a request came into the relay by `deadline`.
  bool holds_a_reply(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_until(lock, deadline, [&] { return held_reply(); });
  }
  // Sends on what was held, and what comes after as it comes.
  void release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    poke();
  }

 private:
  void poke() {
    const std::uint64_t one = 1;
    if (::write(wake_, &one, sizeof one) != sizeof one) return;  // the relay then sees it later
  }

  // Whether the held bytes hold a whole reply: messages are 32 bytes, but replies and generic
  // events carry 4-byte words more, counted at offset 4.
  bool held_reply() const {
    std::size_t at = 0;
    while (at + 32 <= held_.size()) {
      const std::uint8_t type = held_[at] & 0x7f;
      std::uint32_t words = 0;
      if (type == 1 || type == 35) std::memcpy(&words, &held_[at + 4], sizeof words);
      const std::size_t size = 32 + std::size_t{4} * words;
      if (at + size > held_.size()) return false;
      if (type == 1) return true;
      at += size;
    }
    return false;
  }

  static bool send_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<std::size_t>(sent);
    }
    return true;
  }

  bool connect_server() {
    server_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, server_socket_.c_str(), sizeof address.sun_path - 1);
    return ::connect(server_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }

  // One client: what it sends goes straight on; what the server sends waits while held.
  void run() {
    std::vector<std::uint8_t> buffer(1 << 16);
    while (true) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (!holding_ && !held_.empty()) {
          if (!send_all(client_, held_.data(), held_.size())) return;
          held_.clear();
        }
      }
      std::vector<pollfd> ready = {{wake_, POLLIN, 0}};
      if (client_ < 0) {
        ready.push_back({listener_, POLLIN, 0});
      } else {
        ready.push_back({client_, POLLIN, 0});
        ready.push_back({server_, POLLIN, 0});
      }
      if (::poll(ready.data(), ready.size(), -1) < 0) continue;
      if (ready[0].revents != 0) {
        std::uint64_t count = 0;
        if (::read(wake_, &count, sizeof count) < 0) continue;
      }
      if (client_ < 0) {
        if (ready[1].revents == 0) continue;
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client_ < 0 || !connect_server()) return;
        continue;
      }
      if (ready[1].revents != 0) {
        const ssize_t got = ::recv(client_, buffer.data(), buffer.size(), 0);
        if (got <= 0 || !send_all(server_, buffer.data(), static_cast<std::size_t>(got))) return;
      }
      if (ready[2].revents != 0) {
        const ssize_t got = ::recv(server_, buffer.data(), buffer.size(), 0);
        if (got <= 0) return;
        std::lock_guard lock(mutex_);
        if (holding_) {
          held_.insert(held_.end(), buffer.data(), buffer.data() + got);
          arrived_.notify_all();
        } else if (!send_all(client_, buffer.data(), static_cast<std::size_t>(got))) {
          return;
        }
      }
    }
  }

  std::string server_socket_;
  std::string name_;
  int listener_ = -1;
  int client_ = -1;
  int server_ = -1;
  int wake_ = -1;
  std::mutex mutex_;
  std::condition_variable arrived_;
  bool holding_ = false;
  bool stopping_ = false;
  std::vector<std::uint8_t> held_;
  std::thread relay_;
};

}  // namespace velbrin::test_support
