/*
 * Checks the opening of a bridge attachment from environment values: which setups are refused,
 * with what text, and what is sent first on success. The failing cases run through a helper that
 * reduces the outcome to its error text. The working case uses a real loopback listener in the
 * same thread, relying on the kernel to queue the connection until it is accepted.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bridge_attach/open_attachment.h"

namespace velbrin::bridge_attach {
namespace {

// Blocks until the other side closes its end, so the caller has to close the sending socket first.
// A read error also ends the loop and returns what came before it.
std::string read_to_end(int fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

// A loopback listener on a free port.
struct Listener {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  std::uint16_t port = 0;
  Listener() {
    // The port stays zero, which asks the kernel to pick a free one; getsockname then reads the
    // choice back. The checks are EXPECT because ASSERT returns from its function, which a
    // constructor does not allow.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 1), 0);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd); }
};

// An empty text stands for success, so a case that wrongly opens shows up as a mismatch with the
// expected message.
std::string failure_of(const os::EnvironmentMap& environment) {
  auto opened = open_attachment(environment);
  return opened ? std::string() : opened.error();
}

TEST(BridgeAttach, SetupFailures) {
  const std::string secret = "VELBRIN_AGENT_BRIDGE_TOKEN";
  const std::string endpoint = "VELBRIN_AGENT_BRIDGE_ENDPOINT";
  const std::pair<os::EnvironmentMap, std::string> cases[] = {
      {{}, "Agent Bridge attachment endpoint is missing"},
      {{{endpoint, "nonsense"}}, "Agent Bridge attachment secret is missing"},
      {{{endpoint, "localhost:5000"}, {secret, "s"}}, "Agent Bridge attachment endpoint is invalid"},
      {{{endpoint, " 127.0.0.1:5000"}, {secret, "s"}}, "Agent Bridge attachment endpoint is invalid"},
      {{{endpoint, "10.0.0.5:5000"}, {secret, "s"}}, "Agent Bridge attachment endpoint is not loopback"},
      {{{endpoint, "[fe80::1]:5000"}, {secret, "s"}}, "Agent Bridge attachment endpoint is not loopback"},
  };
  for (const auto& [environment, text] : cases) EXPECT_EQ(failure_of(environment), text);
  EXPECT_TRUE(parse_loopback_endpoint("127.8.9.10:5000"));
  EXPECT_TRUE(parse_loopback_endpoint("[::1]:5000"));

  // Binding a port and then closing it gives a number on which nothing should be listening.
  // Setting fd to -1 keeps the destructor from closing a descriptor number that may since have
  // been given to something else.
  Listener closed;
  std::uint16_t unused_port = closed.port;
  ::close(closed.fd);
  closed.fd = -1;
  auto refused = failure_of({{endpoint, "127.0.0.1:" + std::to_string(unused_port)}, {secret, "s"}});
  // Only the prefix is compared; the rest is shown if the check fails.
  EXPECT_EQ(refused.rfind("Agent Bridge attachment failed: ", 0), 0u) << refused;
}

TEST(BridgeAttach, SendsTheSecretLineFirst) {
  Listener listener;
  auto opened =
      open_attachment({{"VELBRIN_AGENT_BRIDGE_ENDPOINT", "127.0.0.1:" + std::to_string(listener.port)},
                       {"VELBRIN_AGENT_BRIDGE_TOKEN", " s3cret "}});
  ASSERT_TRUE(opened) << opened.error();
  int peer = ::accept(listener.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // Closing this end gives the peer its end of stream; without it read_to_end would wait forever.
  opened->reset();
  // The spaces around the secret are sent untouched: 8 characters and the newline that ends the
  // line.
  EXPECT_EQ(read_to_end(peer), " s3cret \n");
  ::close(peer);
}

}  // namespace
}  // namespace velbrin::bridge_attach
