// Relay broker under a crowding source, on loopback: one source keeps trying to hold many
// unauthenticated WebSockets (reconnecting as they are dropped) while other sources keep joining
// a room. Prints the connections the crowding source held, the joins served and the broker's
// resident memory.

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "broker_support/broker_child.h"
#include "tests/support/broker_client.h"

namespace {

using namespace velbrin;
using namespace velbrin::broker;
using namespace velbrin::broker::testing;
namespace control = relay::control;
using Clock = std::chrono::steady_clock;

std::uint16_t free_port() {
  auto probe = bind_broker_listener(*parse_socket_address("127.0.0.1:0"));
  if (!probe) throw std::runtime_error(probe.error().message);
  return probe->address().port;
}

WsClient::Options from(const std::string& source) {
  WsClient::Options options;
  options.source = source;
  return options;
}

void soak(std::size_t crowd, std::chrono::seconds duration) {
  const std::uint16_t metrics_port = free_port();
  BrokerConfig config = default_broker_config();
  config.metrics_listen = *parse_socket_address("127.0.0.1:" + std::to_string(metrics_port));
  const bench::BrokerChild broker(config);
  const std::uint16_t port = broker.port();
  const std::uint64_t baseline = broker.resident_kib();
  auto room = open_room(port);

  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> crowd_admitted{0};
  std::atomic<std::uint64_t> crowd_refused{0};
  std::thread crowder([&] {
    std::vector<std::unique_ptr<WsClient>> held;
    std::size_t next = 0;
    while (!stop) {
      auto ws = WsClient::connect(port, from("127.0.8.1"));
      if (!ws) {
        ++crowd_refused;
        std::this_thread::sleep_for(1ms);
        continue;
      }
      ++crowd_admitted;
      // A full hand drops its oldest connection, as a client that reconnects would.
      if (held.size() < crowd) {
        held.push_back(std::move(ws));
      } else {
        held[next++ % crowd] = std::move(ws);
      }
    }
  });

  std::uint64_t joins_tried = 0;
  std::uint64_t joins_served = 0;
  std::uint64_t crowd_open_max = 0;
  const auto started = Clock::now();
  while (Clock::now() - started < duration) {
    const std::string source = "127.0.9." + std::to_string(1 + joins_tried % 250);
    ++joins_tried;
    if (join_room(port, room, false, from(source))) ++joins_served;
    if (joins_tried % 50 == 0) {
      // Every connection but the room's host and the joiner just closed is the crowd's.
      const auto open = metric_value(metrics_port, "broker_ws_connections_open");
      crowd_open_max = std::max<std::uint64_t>(crowd_open_max, open > 2 ? open - 2 : 0);
    }
    std::this_thread::sleep_for(10ms);
  }
  const std::uint64_t loaded = broker.resident_kib();
  stop = true;
  crowder.join();
  std::printf(
      "broker soak %llds: one source trying to hold %zu unauthenticated connections held at most %llu "
      "(%llu upgrades, %llu refused); other sources joined %llu of %llu times; resident %.1f MiB (empty "
      "broker %.1f MiB)\n",
      static_cast<long long>(duration.count()), crowd, static_cast<unsigned long long>(crowd_open_max),
      static_cast<unsigned long long>(crowd_admitted.load()),
      static_cast<unsigned long long>(crowd_refused.load()), static_cast<unsigned long long>(joins_served),
      static_cast<unsigned long long>(joins_tried), static_cast<double>(loaded) / 1024.0,
      static_cast<double>(baseline) / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  soak(quick ? 500 : 4000, quick ? std::chrono::seconds(5) : std::chrono::seconds(15));
  return 0;
}
