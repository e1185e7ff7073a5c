// velbrin-broker: the relay broker as a program of its own. It reads its configuration file,
// listens where the file says, writes its event log on standard error and runs until SIGTERM
// (or SIGINT), when it closes every room and gives every connection its last word.

#include <fmt/format.h>
#include <signal.h>

#include <cstdio>
#include <string_view>
#include <thread>

#include "broker/config_file.h"
#include "broker/service.h"

namespace {

using namespace velbrin::broker;

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

constexpr char kUsage[] =
    "usage: velbrin-broker <configuration file>\n"
    "The file is TOML; it needs at least listen (such as \"127.0.0.1:8787\") and a public_ws_url\n"
    "under which clients reach the broker (wss, or ws on a loopback host).\n";

// Startup failures go to standard error before any event line could be written.
int refuse(int status, const std::string& text) {
  std::fputs(fmt::format("velbrin-broker: {}\n", text).c_str(), stderr);
  return status;
}

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    std::fputs(kUsage, argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : kExitUsage;
  }
  auto config = read_broker_config_file(argv[1]);
  if (!config) {
    const std::string source = config.error().source();
    return refuse(kExitUsage, source.empty() ? config.error().text()
                                             : fmt::format("{}: {}", config.error().text(), source));
  }

  // Every thread the broker starts inherits the blocked set, so only the waiter below takes them.
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  auto listener = bind_broker_listener(config->listen);
  if (!listener) return refuse(kExitFailure, listener.error().message);

  auto [stop_source, stop_token] = make_broker_stop();
  std::thread waiter([&signals, source = std::move(stop_source)]() mutable {
    int taken = 0;
    sigwait(&signals, &taken);
    source.request_stop();
  });

  auto served = serve_broker(std::move(*listener), *config, stop_token);
  if (!served) {
    // The broker ended by itself: wake the waiter so that the program can leave.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return refuse(kExitFailure, served.error().text());
  }
  waiter.join();
  return 0;
}
