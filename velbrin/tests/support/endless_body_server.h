#pragma once

// A loopback HTTP host whose every answer is a body that never ends: it sends the status line, a
// Content-Length it chooses (none by default) and then bytes until the client hangs up. Its
// thread lives in the test's process, so it also notes the most heap the process held while it
// was sending, which is what a client that keeps the body in memory gives away.

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace velbrin::test_support {

class EndlessBodyServer {
 public:
  explicit EndlessBodyServer(std::optional<std::uint64_t> declared_length = std::nullopt)
      : declared_length_(declared_length) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  EndlessBodyServer(const EndlessBodyServer&) = delete;
  EndlessBodyServer& operator=(const EndlessBodyServer&) = delete;
  ~EndlessBodyServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }

  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  std::uint64_t bytes_sent() const { return sent_.load(); }
  // The largest heap in use seen while a body was being sent, less the heap when sending began.
  std::uint64_t peak_heap_growth() const { return peak_growth_.load(); }

 private:
  static std::uint64_t heap_in_use() { return mallinfo2().uordblks; }

  void serve() {
    while (true) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
      if (declared_length_) head += "Content-Length: " + std::to_string(*declared_length_) + "\r\n";
      head += "\r\n";
      const std::uint64_t start_heap = heap_in_use();
      bool open = send_all(connection, head);
      const std::string chunk(64 * 1024, 'x');
      while (open) {
        open = send_all(connection, chunk);
        if (open) sent_ += chunk.size();
        const std::uint64_t now = heap_in_use();
        if (now > start_heap) peak_growth_ = std::max(peak_growth_.load(), now - start_heap);
      }
      ::close(connection);
    }
  }

  static bool send_all(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (put <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  }

  std::optional<std::uint64_t> declared_length_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<std::uint64_t> sent_{0};
  std::atomic<std::uint64_t> peak_growth_{0};
  std::thread thread_;
};

}  // namespace velbrin::test_support
