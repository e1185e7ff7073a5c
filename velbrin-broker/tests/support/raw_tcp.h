#pragma once

// A plain blocking TCP client for tests that play a misbehaving peer: it connects from a chosen
// loopback address, sends what it is told, and reports whether the server has closed.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace velbrin::broker::testing {

class RawTcp {
 public:
  enum class Read : std::uint8_t { Data, Closed, TimedOut };

  // Connects from `source` (an IPv4 text; empty for the system's choice); none on failure.
  static std::unique_ptr<RawTcp> connect(std::uint16_t port, const std::string& source = {});
  ~RawTcp();
  RawTcp(const RawTcp&) = delete;
  RawTcp& operator=(const RawTcp&) = delete;

  bool send(const std::string& bytes);
  // Waits up to the time-out for bytes (appended to `into`) or the server's close.
  Read read(std::string& into, std::chrono::milliseconds timeout);

 private:
  explicit RawTcp(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace velbrin::broker::testing
