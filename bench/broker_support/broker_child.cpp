/*
 * Runs a broker in a forked child, so its memory can be read from /proc apart from the benchmark's
 * own. The constructor binds before forking, which lets the parent know the port while the child
 * serves the listener it inherited. The child's pid then serves the memory reading and the
 * destructor, which kills and reaps the child.
 */
#include "broker_support/broker_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/broker_client.h"

namespace velbrin::broker::bench {

using namespace std::chrono_literals;

BrokerChild::BrokerChild(BrokerConfig config) {
  auto listener = bind_broker_listener(*parse_socket_address("127.0.0.1:0"));
  if (!listener) throw std::runtime_error(listener.error().message);
  port_ = listener->address().port;
  config.listen = listener->address();
  config.public_ws_url = "ws://" + listener->address().to_text() + "/ws";
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    auto [source, token] = make_broker_stop();
    auto result = serve_broker(std::move(*listener), config, token);
    // _exit skips the exit handlers and stdio buffers copied from the parent, whose pending output
    // would otherwise print twice.
    _exit(result ? 0 : 1);
  }
  listener = BrokerListener();
  const auto ready_by = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < ready_by) {
    try {
      if (testing::http_get(port_, "/healthz").status == 204) return;
    } catch (...) {
    }
    std::this_thread::sleep_for(5ms);
  }
}

BrokerChild::~BrokerChild() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::uint64_t BrokerChild::resident_kib() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // stoull skips the blanks after the label and stops at the unit: "VmRSS:   5120 kB" gives
    // 5120.
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6));
  }
  return 0;
}

}  // namespace velbrin::broker::bench
