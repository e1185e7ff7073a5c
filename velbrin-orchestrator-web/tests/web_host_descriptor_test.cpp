// The web host in a process of its own with a lowered descriptor limit: a flood of idle
// connections never takes its last descriptors, a real request is still answered within the web
// client's time-out, and a host left without descriptors waits instead of spinning.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "os/unique_fd.h"
#include "testing/socket_io.h"
#include "testing/temp_folder.h"

namespace velbrin {
namespace {

using namespace std::chrono_literals;

// The web client gives up on a request after this long.
constexpr auto kClientTimeout = 12s;

os::UniqueFd connect_to(std::uint16_t port) {
  return os::UniqueFd(testing_support::connect_to_loopback(port));
}

// Processor time the process has used so far.
std::chrono::milliseconds cpu_time(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return std::chrono::milliseconds((utime + stime) * 1000 / ::sysconf(_SC_CLK_TCK));
}

// The fixture program under a descriptor limit, talking over its standard input and output.
class HostProcess {
 public:
  HostProcess(const std::string& registry, const std::string& mode, rlim_t descriptor_limit) {
    int to_child[2], from_child[2];
    EXPECT_EQ(::pipe2(to_child, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(from_child, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], STDIN_FILENO);
      ::dup2(from_child[1], STDOUT_FILENO);
      rlimit limit{};
      ::getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = descriptor_limit;
      ::setrlimit(RLIMIT_NOFILE, &limit);
      ::execl(VELBRIN_WEB_HOST_FIXTURE, VELBRIN_WEB_HOST_FIXTURE, registry.c_str(), mode.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    input_.reset(to_child[1]);
    output_.reset(from_child[0]);
  }
  ~HostProcess() {
    input_.reset();  // the end of its input stops it
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

  pid_t pid() const { return pid_; }

  // The next line it prints; empty when none comes in time.
  std::string line() {
    std::string text;
    char byte;
    while (true) {
      pollfd watched{output_.get(), POLLIN, 0};
      if (::poll(&watched, 1, 30'000) <= 0 || ::read(output_.get(), &byte, 1) != 1) return {};
      if (byte == '\n') return text;
      text.push_back(byte);
    }
  }

 private:
  pid_t pid_ = -1;
  os::UniqueFd input_;
  os::UniqueFd output_;
};

std::uint16_t port_of(const std::string& workbench) {
  const std::string address = workbench.substr(7, workbench.find('/', 7) - 7);
  return static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
}

// The status line of the answer to GET /, or empty when none came within the client's time-out.
std::string status_of_get(const std::string& workbench) {
  os::UniqueFd fd = connect_to(port_of(workbench));
  if (!fd.valid()) return "<refused>";
  timeval timeout{std::chrono::duration_cast<std::chrono::seconds>(kClientTimeout).count(), 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const std::string request =
      "GET / HTTP/1.1\r\nHost: " + workbench.substr(7, workbench.find('/', 7) - 7) + "\r\n\r\n";
  (void)testing_support::send_retrying(fd.get(), request.data(), request.size());
  std::string answer;
  char buffer[512];
  while (answer.find("\r\n") == std::string::npos) {
    const ssize_t count = testing_support::receive_retrying(fd.get(), buffer, sizeof buffer);
    if (count <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(count));
  }
  return answer.substr(0, answer.find("\r\n"));
}

TEST(WebHostDescriptors, AFloodOfIdleConnectionsLeavesTheReserveAndARealRequestIsAnswered) {
  testing_support::TempFolder registry;
  // 64 descriptors are the host's reserve, so it holds at most 32 connections here.
  HostProcess host(registry.path().string(), "serve", 96);
  const std::string workbench = host.line();
  ASSERT_EQ(workbench.rfind("http://127.0.0.1:", 0), 0u) << workbench;

  std::vector<os::UniqueFd> flood;
  for (int i = 0; i < 300; ++i) {
    flood.push_back(connect_to(port_of(workbench)));
    ASSERT_TRUE(flood.back().valid()) << i;
  }
  EXPECT_EQ(status_of_get(workbench), "HTTP/1.1 200 OK");

  // With the flood still connected, the host sits idle.
  const auto before = cpu_time(host.pid());
  const auto wall = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(2s);
  const auto used = cpu_time(host.pid()) - before;
  EXPECT_LT(used * 4,
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall))
      << used.count() << " ms of processor in the window";
  EXPECT_EQ(status_of_get(workbench), "HTTP/1.1 200 OK");
}

TEST(WebHostDescriptors, AHostWithoutDescriptorsWaitsInsteadOfSpinning) {
  testing_support::TempFolder registry;
  HostProcess host(registry.path().string(), "exhaust", 128);
  const std::string workbench = host.line();
  ASSERT_EQ(workbench.rfind("http://127.0.0.1:", 0), 0u) << workbench;
  ASSERT_EQ(host.line(), "exhausted");

  // Connections the kernel queued and the host cannot take: every accept fails.
  std::vector<os::UniqueFd> queued;
  for (int i = 0; i < 3; ++i) queued.push_back(connect_to(port_of(workbench)));
  const auto before = cpu_time(host.pid());
  const auto wall = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(2s);
  const auto used = cpu_time(host.pid()) - before;
  EXPECT_LT(used * 4,
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall))
      << used.count() << " ms of processor in the window";
}

}  // namespace
}  // namespace velbrin
