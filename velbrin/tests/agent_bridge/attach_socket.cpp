#include "attach_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "testing/socket_io.h"

namespace velbrin::bridge::testing {

int connect_to(const std::string& endpoint) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(endpoint.substr(endpoint.find(':') + 1))));
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

std::string read_line(int fd) {
  std::string line;
  char c = 0;
  while (testing_support::receive_retrying(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

bool at_end(int fd) {
  char byte = 0;
  return testing_support::receive_retrying(fd, &byte, 1) == 0;
}

void send_line(int fd, const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t sent = testing_support::send_retrying(fd, text.data() + done, text.size() - done);
    ASSERT_GT(sent, 0) << std::strerror(errno);
    done += static_cast<std::size_t>(sent);
  }
}

nlohmann::json next_message(int agent, const BridgeStatusChannel& status) {
  errno = 0;
  const std::string line = read_line(agent);
  if (!line.empty()) return nlohmann::json::parse(line);
  const int read_error = errno;
  const auto ended = status.wait_until(
      std::chrono::steady_clock::now() + std::chrono::seconds(10),
      [](const auto& value) { return std::holds_alternative<bridge::bridge_status::Stopped>(value); });
  const auto* stopped = std::get_if<bridge::bridge_status::Stopped>(&ended);
  ADD_FAILURE() << "the attachment ended (errno " << read_error
                << "); the bridge: " << (stopped ? stopped->text : "still running");
  return nlohmann::json::object();
}

}  // namespace velbrin::bridge::testing
