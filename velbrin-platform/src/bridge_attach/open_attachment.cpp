/*
 * Turns the endpoint and secret found in the environment into a connected TCP socket on which the
 * secret line has already been written. Control runs one way: both variables are looked up, the
 * endpoint is parsed into a socket address and must be loopback, the connect runs under a time
 * limit, then the secret and a newline go out. A step that fails returns its text at once, so
 * later steps can rely on the earlier ones.
 */
#include "bridge_attach/open_attachment.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/utf8.h"
#include "bridge_launch/bridge_launch.h"
#include "os/file_write.h"
#include "os/unique_fd.h"

namespace velbrin::bridge_attach {

namespace {

constexpr int kConnectTimeoutMs = 10000;

// The end pointer must reach the end of the text, so "80x" fails, and from_chars takes neither
// leading blanks nor a plus sign. Parsing into a wider type lets 70000 be refused by the range
// check instead of wrapping to 4464.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::string system_text(int error) { return std::strerror(error); }

// Non-blocking connect, then a bounded wait for it to finish.
expected<os::UniqueFd, std::string> connect_with_timeout(const LoopbackEndpoint& endpoint) {
  os::UniqueFd socket_fd(::socket(endpoint.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket_fd.valid()) return fail(system_text(errno));
  if (::connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) !=
      0) {
    // EINPROGRESS alone means the attempt is still under way; other codes are final.
    if (errno != EINPROGRESS) return fail(system_text(errno));
    pollfd waiting{socket_fd.get(), POLLOUT, 0};
    int ready = ::poll(&waiting, 1, kConnectTimeoutMs);
    if (ready == 0) return fail(system_text(ETIMEDOUT));
    if (ready < 0) return fail(system_text(errno));
    // POLLOUT says only that the attempt has ended, not that it succeeded. A refused connection
    // shows up here, as the socket's pending error.
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(socket_fd.get(), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) return fail(system_text(error));
  }
  // Back to blocking mode, so that later writes wait for buffer space instead of failing with
  // EAGAIN.
  int flags = ::fcntl(socket_fd.get(), F_GETFL);
  ::fcntl(socket_fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return socket_fd;
}

}  // namespace

expected<LoopbackEndpoint, std::string> parse_loopback_endpoint(std::string_view text) {
  const std::string invalid = "Agent Bridge attachment endpoint is invalid";
  LoopbackEndpoint endpoint;
  // The last colon is the separator because a v6 host has colons of its own: "[::1]:8080" splits
  // into "[::1]" and "8080".
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return fail(invalid);
  auto port = parse_port(text.substr(colon + 1));
  if (!port) return fail(invalid);
  auto host = std::string(text.substr(0, colon));
  bool loopback = false;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(*port);
    if (::inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6.sin6_addr) != 1)
      return fail(invalid);
    loopback = IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
    std::memcpy(&endpoint.address, &v6, sizeof v6);
    endpoint.length = sizeof v6;
  } else {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(*port);
    if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) != 1) return fail(invalid);
    loopback = (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
    std::memcpy(&endpoint.address, &v4, sizeof v4);
    endpoint.length = sizeof v4;
  }
  if (!loopback) return fail(std::string("Agent Bridge attachment endpoint is not loopback"));
  return endpoint;
}

expected<os::UniqueFd, std::string> open_attachment(const os::EnvironmentMap& environment) {
  auto endpoint_text = environment.find(bridge_launch::kEndpointVariable);
  if (endpoint_text == environment.end() || !is_valid_utf8(endpoint_text->second))
    return fail(std::string("Agent Bridge attachment endpoint is missing"));
  auto secret = environment.find(bridge_launch::kTokenVariable);
  if (secret == environment.end() || !is_valid_utf8(secret->second))
    return fail(std::string("Agent Bridge attachment secret is missing"));
  auto endpoint = parse_loopback_endpoint(endpoint_text->second);
  if (!endpoint) return fail(endpoint.error());
  auto connection = connect_with_timeout(*endpoint);
  if (!connection) return fail("Agent Bridge attachment failed: " + connection.error());
  if (auto sent = os::write_all_file(connection->get(), secret->second); !sent)
    return fail(system_text(errno));
  // The newline ends the secret line; what the caller writes afterwards follows it on the same
  // stream.
  if (auto sent = os::write_all_file(connection->get(), "\n"); !sent) return fail(system_text(errno));
  return connection;
}

}  // namespace velbrin::bridge_attach
