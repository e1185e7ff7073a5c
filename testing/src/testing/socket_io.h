#pragma once

// Receiving and sending on a test's socket, tried again when a signal interrupts them: a socket
// with a receive time-out is not restarted by the system, so a stray signal (a child's exit, a
// stop and continue) would otherwise end the exchange early. Sending never raises SIGPIPE: a peer
// that closed first shows as an error.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace velbrin::testing_support {

// A blocking connection to 127.0.0.1:port; -1 when none could be made.
inline int connect_to_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

// A loopback port that was free a moment ago, for a server a test starts next.
inline int free_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// As ::recv, never failing with EINTR.
inline ssize_t receive_retrying(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::recv(fd, buffer, size, 0);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// As ::send without SIGPIPE, never failing with EINTR.
inline ssize_t send_retrying(int fd, const void* bytes, std::size_t size) {
  for (;;) {
    const ssize_t put = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (put >= 0 || errno != EINTR) return put;
  }
}

}  // namespace velbrin::testing_support
