// The web host against clients that connect and then say nothing, or only part of a request: they
// never lock out a real request, and no connection outlives its deadline however it is used.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "manager_storage_test_support.h"
#include "os/unique_fd.h"
#include "testing/socket_io.h"
#include "testing/temp_folder.h"
#include "web_host_client.h"

namespace velbrin::orchestrator_web {
namespace {

using namespace std::chrono_literals;
using testing_web::Answer;
using testing_web::Client;
using testing_web::RunningHost;

os::UniqueFd connect_to(std::uint16_t port) {
  return os::UniqueFd(testing_support::connect_to_loopback(port));
}

// Whether the host closed the connection within `wait` (it sends nothing to an idle client).
bool closed_within(int fd, std::chrono::milliseconds wait) {
  pollfd watched{fd, POLLIN, 0};
  if (::poll(&watched, 1, static_cast<int>(wait.count())) <= 0) return false;
  char byte;
  return testing_support::receive_retrying(fd, &byte, 1) <= 0;
}

std::string get_request(const RunningHost& host) {
  return "GET / HTTP/1.1\r\nHost: " + host.address + "\r\n\r\n";
}

class WebHostLimits : public ::testing::Test {
 protected:
  WebHostOptions options(std::size_t max_connections = kMaxWebConnections) const {
    WebHostOptions options{placed_.registry_root, std::nullopt, std::nullopt, 0};
    options.max_connections = max_connections;
    return options;
  }

  testing_support::TempFolder temp_;
  manager::storage_testing::PlacedManager placed_ =
      manager::storage_testing::place_manager(temp_.path(), "manager-web");
};

TEST_F(WebHostLimits, IdleAndHalfSentConnectionsGiveWayToARealRequest) {
  RunningHost host(options(4));
  std::vector<os::UniqueFd> idle;
  for (int i = 0; i < 6; ++i) {
    idle.push_back(connect_to(host.port));
    ASSERT_TRUE(idle.back().valid());
  }
  const std::string partial = "GET / HTTP/1.1\r\nHost: " + host.address.substr(0, 4);
  for (int i = 0; i < 6; ++i) {
    idle.push_back(connect_to(host.port));
    ASSERT_TRUE(idle.back().valid());
    ASSERT_EQ(testing_support::send_retrying(idle.back().get(), partial.data(), partial.size()),
              static_cast<ssize_t>(partial.size()));
  }
  // Three times the cap is waiting, yet each real request is answered.
  for (int round = 0; round < 3; ++round) EXPECT_EQ(host.get("/").status, 200);
  // The connections that waited longest were let go; no more than the cap is held.
  EXPECT_TRUE(closed_within(idle.front().get(), 20'000ms));
  std::size_t open = 0;
  for (const auto& fd : idle) open += closed_within(fd.get(), 0ms) ? 0 : 1;
  EXPECT_LE(open, 4u);
}

// A socket from the loopback address 127.0.0.`last`, which the host counts as a source of its own;
// connected at once unless `nonblocking`, when the connect is only started.
os::UniqueFd socket_from(std::uint8_t last, std::uint16_t port, bool nonblocking = false) {
  os::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonblocking ? SOCK_NONBLOCK : 0), 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + last);
  if (!fd.valid() || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return os::UniqueFd();
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      !(nonblocking && errno == EINPROGRESS))
    return os::UniqueFd();
  return fd;
}

// The status of the answer to `request` sent on `fd`, or none when the host closed the connection
// or gave no whole head within `wait`: a failure bound, not a timing goal.
std::optional<int> answer_status_on(int fd, const std::string& request, std::chrono::milliseconds wait) {
  if (testing_support::send_retrying(fd, request.data(), request.size()) !=
      static_cast<ssize_t>(request.size()))
    return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + wait;
  std::string received;
  while (received.find("\r\n\r\n") == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd watched{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t got = testing_support::receive_retrying(fd, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  if (!received.starts_with("HTTP/1.1 ")) return std::nullopt;
  return std::stoi(received.substr(9, 3));
}

// The same on a new connection.
std::optional<int> answer_status(std::uint16_t port, const std::string& request,
                                 std::chrono::milliseconds wait) {
  os::UniqueFd fd = connect_to(port);
  if (!fd.valid()) return std::nullopt;
  return answer_status_on(fd.get(), request, wait);
}

// Idle connections, each opened again as soon as the host closes it, as fast as the host lets
// them: each from a local source of its own, or all from 127.0.0.1 as every local program is.
// Each sends `said` once connected (a start of a request it never ends), or nothing.
class IdleReconnectFlood {
 public:
  enum class Sources { kOnePerConnection, kOneForAll };

  IdleReconnectFlood(std::uint16_t port, std::size_t connections, Sources sources, std::string said = {})
      : port_(port),
        sources_(sources),
        said_(std::move(said)),
        thread_([this, connections] { run(connections); }) {}
  ~IdleReconnectFlood() {
    running_ = false;
    thread_.join();
  }

  // Waits until the host has let `count` of them go: the flood is then running at the host's pace.
  bool wait_for_reopened(std::uint64_t count) {
    std::unique_lock lock(mutex_);
    return reopened_changed_.wait_for(lock, 60s, [&] { return reopened_ >= count; });
  }

 private:
  void run(std::size_t connections) {
    std::vector<os::UniqueFd> held(connections);
    std::vector<pollfd> watched(connections);
    for (std::size_t i = 0; i < connections; ++i) open(held, watched, i);
    while (running_) {
      if (::poll(watched.data(), watched.size(), 100) <= 0) continue;
      for (std::size_t i = 0; i < connections; ++i) {
        if (watched[i].revents == 0) continue;
        char byte;
        // Connected: wait for the close. Closed, refused or failed: open again.
        if ((watched[i].events & POLLOUT) && !(watched[i].revents & (POLLERR | POLLHUP))) {
          watched[i].events = POLLIN;
          (void)::send(watched[i].fd, said_.data(), said_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
          watched[i].revents = 0;
          continue;
        }
        if (::recv(watched[i].fd, &byte, 1, MSG_DONTWAIT) > 0) continue;
        open(held, watched, i);
        std::lock_guard lock(mutex_);
        ++reopened_;
        reopened_changed_.notify_all();
      }
    }
  }

  void open(std::vector<os::UniqueFd>& held, std::vector<pollfd>& watched, std::size_t i) {
    const std::size_t last = sources_ == Sources::kOneForAll ? 1 : 2 + i;
    held[i] = socket_from(static_cast<std::uint8_t>(last), port_, true);
    watched[i] = pollfd{held[i].get(), POLLOUT, 0};
  }

  const std::uint16_t port_;
  const Sources sources_;
  const std::string said_;
  std::atomic<bool> running_{true};
  std::mutex mutex_;
  std::condition_variable reopened_changed_;
  std::uint64_t reopened_ = 0;
  std::thread thread_;
};

// Two hundred local sources re-opening idle connections as fast as they are let go: every page
// load that arrives among them is answered, on a new connection and on one kept alive while the
// flood went round the cap twice.
TEST_F(WebHostLimits, IdleReconnectsFromManySourcesLeaveEveryRealRequestAnswered) {
  RunningHost host(options());
  IdleReconnectFlood flood(host.port, 200, IdleReconnectFlood::Sources::kOnePerConnection);
  std::uint64_t reopened = 4 * kMaxWebConnections;
  ASSERT_TRUE(flood.wait_for_reopened(reopened));
  int answered = 0;
  for (int round = 0; round < 35; ++round) {
    os::UniqueFd fd = connect_to(host.port);
    ASSERT_TRUE(fd.valid());
    answered += answer_status_on(fd.get(), get_request(host), 20'000ms) == std::optional<int>(200);
    reopened += 2 * kMaxWebConnections;
    ASSERT_TRUE(flood.wait_for_reopened(reopened));
    answered += answer_status_on(fd.get(), get_request(host), 20'000ms) == std::optional<int>(200);
  }
  EXPECT_EQ(answered, 70);
}

// Page loads from 127.0.0.1 among a flood from that same address, all at once, each from a client
// that takes a moment between its connect and its request: how many of `loads` are answered.
int answered_among_local_flood(const RunningHost& host, IdleReconnectFlood& flood, int loads) {
  // The flood runs at the host's pace once it went round the cap a few times.
  EXPECT_TRUE(flood.wait_for_reopened(4 * kMaxWebConnections));
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < loads; ++i) {
    clients.emplace_back([&] {
      os::UniqueFd fd = connect_to(host.port);
      if (!fd.valid()) return;
      std::this_thread::sleep_for(10ms);
      answered += answer_status_on(fd.get(), get_request(host), 20'000ms) == std::optional<int>(200);
    });
  }
  for (auto& client : clients) client.join();
  return answered;
}

// Two hundred idle connections from 127.0.0.1, re-opened as fast as they are let go: they never
// push out a client of that same address between its connect and its request.
TEST_F(WebHostLimits, IdleReconnectsFromTheLocalAddressLeaveEveryRealRequestAnswered) {
  RunningHost host(options());
  IdleReconnectFlood flood(host.port, 200, IdleReconnectFlood::Sources::kOneForAll);
  EXPECT_EQ(answered_among_local_flood(host, flood, 35), 35);
}

// The same flood sending one byte of a request each, which is no request: the page loads are still
// every one answered.
TEST_F(WebHostLimits, OneByteReconnectsFromTheLocalAddressLeaveEveryRealRequestAnswered) {
  RunningHost host(options());
  IdleReconnectFlood flood(host.port, 200, IdleReconnectFlood::Sources::kOneForAll, "G");
  EXPECT_EQ(answered_among_local_flood(host, flood, 35), 35);
}

// One source opening connection after connection makes room among its own: the idle keep-alive
// connections of another source stay open and answer their next request.
TEST_F(WebHostLimits, OneSourcesConnectionsNeverPushAnotherSourcesOut) {
  RunningHost host(options());
  std::vector<os::UniqueFd> kept;
  for (int i = 0; i < 2; ++i) {
    kept.push_back(socket_from(3, host.port));
    ASSERT_EQ(answer_status_on(kept.back().get(), get_request(host), 20'000ms), std::optional<int>(200));
  }
  std::vector<os::UniqueFd> crowd;
  for (std::size_t i = 0; i < 3 * kMaxWebConnections; ++i) {
    crowd.push_back(socket_from(2, host.port));
    ASSERT_TRUE(crowd.back().valid());
  }
  // Connections are taken in the order they came: once this one is answered, the whole crowd is in.
  os::UniqueFd last = socket_from(4, host.port);
  ASSERT_EQ(answer_status_on(last.get(), get_request(host), 20'000ms), std::optional<int>(200));
  for (const auto& fd : kept)
    EXPECT_EQ(answer_status_on(fd.get(), get_request(host), 20'000ms), std::optional<int>(200));
}

// Seventy local connections that pipeline requests and never read the answers, reconnecting as
// they are let go: a page load is still answered, every time.
TEST_F(WebHostLimits, PipeliningClientsThatNeverReadGiveWayToARealRequest) {
  RunningHost host(options());
  // The largest file: its answers fill the socket buffers after a few dozen.
  const std::string script = "GET /app.js HTTP/1.1\r\nHost: " + host.address + "\r\n\r\n";
  std::string pipelined;
  for (int i = 0; i < 400; ++i) pipelined += script;
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    std::vector<os::UniqueFd> connections(70);
    while (flooding) {
      for (auto& connection : connections) {
        if (connection.valid() && !closed_within(connection.get(), 0ms)) continue;
        connection = connect_to(host.port);
        // As much of the requests as the socket takes without waiting; the answers stay unread.
        if (connection.valid())
          (void)::send(connection.get(), pipelined.data(), pipelined.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      }
      std::this_thread::sleep_for(20ms);
    }
  });
  // Long enough for every flooding connection to be stuck on an answer nobody reads.
  std::this_thread::sleep_for(2s);
  int answered = 0;
  for (int round = 0; round < 10; ++round) {
    answered += answer_status(host.port, get_request(host), 10'000ms) == std::optional<int>(200);
    std::this_thread::sleep_for(100ms);
  }
  flooding = false;
  flood.join();
  EXPECT_EQ(answered, 10);
}

TEST_F(WebHostLimits, ManyRequestsOnOneConnectionEndItAtTheirBound) {
  RunningHost host(options());
  Client asking(host.port);
  int answered = 0;
  bool ended = false;
  while (!ended && answered < 200) {
    asking.send(get_request(host));
    const Answer answer = asking.receive();
    ASSERT_EQ(answer.status, 200);
    ++answered;
    for (const auto& [name, value] : answer.headers) ended |= name == "Connection" && value == "close";
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(answered, 100);
}

TEST_F(WebHostLimits, KeepAliveDoesNotExtendTheConnectionDeadline) {
  RunningHost host(options());
  os::UniqueFd silent = connect_to(host.port);
  os::UniqueFd trickling = connect_to(host.port);
  ASSERT_TRUE(silent.valid() && trickling.valid());
  Client asking(host.port);

  // One request every half second on one connection, and a head sent a byte at a time: both end
  // at the deadline the connection got when it was accepted.
  const std::string head = "GET / HTTP/1.1\r\nHost: " + host.address + "\r\nX-Slow: " + std::string(80, 'a');
  const auto start = std::chrono::steady_clock::now();
  int answered = 0;
  bool asking_ended = false;
  bool trickling_ended = false;
  for (std::size_t i = 0;
       (!asking_ended || !trickling_ended) && std::chrono::steady_clock::now() - start < 40s; ++i) {
    if (!trickling_ended) {
      (void)testing_support::send_retrying(trickling.get(), head.data() + i % head.size(), 1);
      trickling_ended = closed_within(trickling.get(), 0ms);
    }
    if (!asking_ended) {
      asking.send(get_request(host));
      try {
        const Answer answer = asking.receive();
        EXPECT_EQ(answer.status, 200);
        ++answered;
        for (const auto& [name, value] : answer.headers)
          asking_ended |= name == "Connection" && value == "close";
      } catch (const std::exception&) {
        asking_ended = true;  // closed while idle, at the deadline
      }
    }
    std::this_thread::sleep_for(500ms);
  }
  EXPECT_TRUE(asking_ended);
  EXPECT_TRUE(trickling_ended);
  EXPECT_GE(answered, 2) << "keep-alive works until the deadline";
  EXPECT_TRUE(closed_within(silent.get(), 20'000ms));
  // The host still answers new connections.
  EXPECT_EQ(host.get("/").status, 200);
}

}  // namespace
}  // namespace velbrin::orchestrator_web
