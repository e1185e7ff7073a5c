#include "bridge_attach/attach.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <thread>

#include "base/utf8.h"
#include "bridge_launch/bridge_launch.h"
#include "os/file_write.h"
#include "os/unique_fd.h"

namespace velbrin::bridge_attach {

namespace {

constexpr std::size_t kBlock = 8192;
constexpr int kConnectTimeoutMs = 10000;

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
    if (errno != EINPROGRESS) return fail(system_text(errno));
    pollfd waiting{socket_fd.get(), POLLOUT, 0};
    int ready = ::poll(&waiting, 1, kConnectTimeoutMs);
    if (ready == 0) return fail(system_text(ETIMEDOUT));
    if (ready < 0) return fail(system_text(errno));
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(socket_fd.get(), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) return fail(system_text(error));
  }
  int flags = ::fcntl(socket_fd.get(), F_GETFL);
  ::fcntl(socket_fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return socket_fd;
}

// Copies until end of input or a failure; interrupted calls are retried.
void copy_stream(int from, int to, bool from_socket) {
  char block[kBlock];
  for (;;) {
    ssize_t count = from_socket ? ::recv(from, block, sizeof block, 0) : ::read(from, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    if (!os::write_all_file(to, std::string_view(block, static_cast<std::size_t>(count)))) return;
  }
}

int setup_failure(const AttachStreams& streams, const std::string& text) {
  (void)os::write_all_file(streams.diagnostics, "[agent-bridge-attach] " + text + "\n");
  return 2;
}

}  // namespace

expected<LoopbackEndpoint, std::string> parse_loopback_endpoint(std::string_view text) {
  const std::string invalid = "Agent Bridge attachment endpoint is invalid";
  LoopbackEndpoint endpoint;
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

int run_agent_bridge_attach(const os::EnvironmentMap& environment, const AttachStreams& streams) {
  auto endpoint_text = environment.find(bridge_launch::kEndpointVariable);
  if (endpoint_text == environment.end() || !is_valid_utf8(endpoint_text->second))
    return setup_failure(streams, "Agent Bridge attachment endpoint is missing");
  auto secret = environment.find(bridge_launch::kTokenVariable);
  if (secret == environment.end() || !is_valid_utf8(secret->second))
    return setup_failure(streams, "Agent Bridge attachment secret is missing");
  auto endpoint = parse_loopback_endpoint(endpoint_text->second);
  if (!endpoint) return setup_failure(streams, endpoint.error());
  auto connection = connect_with_timeout(*endpoint);
  if (!connection) return setup_failure(streams, "Agent Bridge attachment failed: " + connection.error());
  if (auto sent = os::write_all_file(connection->get(), secret->second); !sent)
    return setup_failure(streams, system_text(errno));
  if (auto sent = os::write_all_file(connection->get(), "\n"); !sent)
    return setup_failure(streams, system_text(errno));
  os::UniqueFd to_socket(::fcntl(connection->get(), F_DUPFD_CLOEXEC, 0));
  os::UniqueFd closer(::fcntl(connection->get(), F_DUPFD_CLOEXEC, 0));
  if (!to_socket.valid() || !closer.valid()) return setup_failure(streams, system_text(errno));

  // The input pump may stay blocked on input after the bridge has gone: it is left to end with
  // the process.
  std::thread([fd = std::move(to_socket), input = streams.input]() mutable {
    copy_stream(input, fd.get(), false);
    ::shutdown(fd.get(), SHUT_WR);
  }).detach();
  std::thread([fd = std::move(*connection), output = streams.output] {
    copy_stream(fd.get(), output, true);
  }).join();
  ::shutdown(closer.get(), SHUT_RDWR);
  return 0;
}

}  // namespace velbrin::bridge_attach
