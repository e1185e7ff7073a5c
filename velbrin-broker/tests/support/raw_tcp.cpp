/*
 * Owns one IPv4 stream socket from connect to the destructor's close; send and read block on it in
 * between, and the peer is reached on 127.0.0.1.
 */
#include "tests/support/raw_tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace velbrin::broker::testing {

std::unique_ptr<RawTcp> RawTcp::connect(std::uint16_t port, const std::string& source) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // The object owns the descriptor from here on, so each early return below closes it.
  std::unique_ptr<RawTcp> client(new RawTcp(fd));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  if (!source.empty()) {
    if (::inet_pton(AF_INET, source.c_str(), &address.sin_addr) != 1) return nullptr;
    // The port is still 0, so the system picks the local one; the structure is then refilled with
    // the destination.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return nullptr;
  }
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return nullptr;
  return client;
}

RawTcp::~RawTcp() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawTcp::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a write to a closed connection fail here instead of raising SIGPIPE,
    // which would end the test process.
    const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

RawTcp::Read RawTcp::read(std::string& into, std::chrono::milliseconds timeout) {
  pollfd entry{fd_, POLLIN, 0};
  const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
  if (ready == 0) return Read::TimedOut;
  char buffer[4096];
  const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
  // An orderly close (0) and a receive error such as a reset (-1) both count as Closed.
  if (n <= 0) return Read::Closed;
  into.append(buffer, static_cast<std::size_t>(n));
  return Read::Data;
}

}  // namespace velbrin::broker::testing
