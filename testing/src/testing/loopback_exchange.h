/*
 * Sends the whole request over a fresh TCP connection, then gathers the raw reply until a receive
 * brings no more bytes; a failed connection yields an empty string.
 */
#pragma once

// One request to a server on 127.0.0.1 and everything it answers until it closes the connection
// (or five seconds pass).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "testing/socket_io.h"

namespace velbrin::testing_support {

inline std::string loopback_exchange(std::uint16_t port, std::string_view request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A marker instead of an empty answer, so that lacking a descriptor can be told from a refused
  // connection.
  if (fd < 0) return "<no socket>";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval limit{.tv_sec = 5, .tv_usec = 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string answer;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    // A send may take only part: if the first takes 4 of 10 bytes, the next starts at offset 4
    // with 6 left.
    for (std::size_t sent = 0; sent < request.size();) {
      const ssize_t put = send_retrying(fd, request.data() + sent, request.size() - sent);
      if (put <= 0) break;
      sent += static_cast<std::size_t>(put);
    }
    char buffer[4096];
    for (ssize_t got; (got = receive_retrying(fd, buffer, sizeof buffer)) > 0;)
      answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return answer;
}

}  // namespace velbrin::testing_support
