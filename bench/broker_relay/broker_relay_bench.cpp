// Relay broker figures on loopback: sealed frames per second and MB/s from one host to 8 joiners
// (4 KiB and 64 KiB frames), and the broker's resident memory with 1,024 idle rooms and 4,096
// connections. Prints one line per case.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "broker_support/broker_child.h"
#include "tests/support/broker_client.h"

namespace {

using namespace velbrin;
using namespace velbrin::broker;
using namespace velbrin::broker::testing;
namespace control = relay::control;
namespace route = relay::route;
using Clock = std::chrono::steady_clock;

constexpr int kJoiners = 8;

// The host's wait for the slowest reader, asleep rather than spinning on a processor the broker
// needs. A reader signals only while the host waits; the time-out covers a signal sent just before.
class Progress {
 public:
  void arrived() {
    if (!waiting_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mutex_);
    changed_.notify_one();
  }
  template <class Ready>
  void wait_until(Ready ready) {
    while (!ready()) {
      waiting_.store(true, std::memory_order_release);
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(1), ready);
      waiting_.store(false, std::memory_order_release);
    }
  }

 private:
  std::atomic<bool> waiting_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
};

void bootstrap_joiners(OpenedRoom& room, std::vector<JoinedClient>& joiners, std::uint64_t& host_seq) {
  relay::ShareId snapshot_id;
  snapshot_id.bytes.fill(0x42);
  for (auto& joiner : joiners) {
    room.host->send_binary(sealed_frame(room.sid, relay::HostRole{}, ++host_seq,
                                        route::SnapshotHeader{snapshot_id, joiner.client_id, 0, 2, 1}));
    room.host->send_binary(sealed_frame(room.sid, relay::HostRole{}, ++host_seq,
                                        route::SnapshotChunk{snapshot_id, joiner.client_id, 0, 1}));
    room.host->send_binary(sealed_frame(room.sid, relay::HostRole{}, ++host_seq,
                                        route::SnapshotComplete{snapshot_id, joiner.client_id, 1}));
  }
  for (auto& joiner : joiners) {
    for (int i = 0; i < 3; ++i) joiner.ws->read_frame();
    joiner.ws->send_binary(
        sealed_frame(room.sid, relay::JoinerRole{joiner.client_id}, 1, route::SnapshotAck{snapshot_id, 0}));
  }
  // Every joiner is active once the host has seen a presence list with eight active joiners.
  for (;;) {
    auto presence = room.host->expect<control::PresenceChanged>();
    int active = 0;
    for (const auto& client : presence.clients) active += client.phase == relay::ClientPhase::Active ? 1 : 0;
    if (active == kJoiners) return;
  }
}

void fan_out(std::size_t frame_bytes, std::size_t frames, std::size_t window) {
  RunningBroker broker;
  auto room = open_room(broker.port());
  std::vector<JoinedClient> joiners;
  for (int i = 0; i < kJoiners; ++i) {
    auto joined = join_room(broker.port(), room);
    if (!joined) throw std::runtime_error("join refused");
    joiners.push_back(std::move(*joined));
  }
  std::uint64_t host_seq = 0;
  bootstrap_joiners(room, joiners, host_seq);

  // A sample frame tells how much ciphertext gives the wanted frame size.
  const auto overhead =
      sealed_frame(room.sid, relay::HostRole{}, 1'000'000'000, route::TerminalOutput{1'000'000'000, 1}, 16)
          .size() -
      16;
  const std::size_t ciphertext = frame_bytes - overhead;
  std::vector<std::atomic<std::uint64_t>> received(kJoiners);
  std::atomic<bool> failed{false};
  Progress progress;
  std::vector<std::thread> readers;
  for (int j = 0; j < kJoiners; ++j) {
    readers.emplace_back([&, j] {
      for (std::size_t n = 0; n < frames; ++n) {
        auto message = joiners[j].ws->read_blocking();
        if (message.kind == WsMessage::Kind::Text) {
          --n;
          continue;
        }
        if (message.kind != WsMessage::Kind::Binary) {
          failed = true;
          progress.arrived();
          return;
        }
        received[j].fetch_add(1, std::memory_order_release);
        progress.arrived();
      }
    });
  }
  const auto slowest = [&] {
    std::uint64_t low = UINT64_MAX;
    for (auto& r : received) low = std::min<std::uint64_t>(low, r.load(std::memory_order_acquire));
    return low;
  };
  std::uint64_t terminal = 0;
  std::uint64_t bytes_sent = 0;
  const auto started = Clock::now();
  for (std::size_t n = 0; n < frames && !failed; ++n) {
    // Stay within the joiners' queues: never more than `window` frames ahead of the slowest.
    if (n >= window) progress.wait_until([&] { return slowest() + window > n || failed; });
    const auto frame = sealed_frame(room.sid, relay::HostRole{}, 1'000'000 + n,
                                    route::TerminalOutput{++terminal, 1}, ciphertext);
    bytes_sent += frame.size();
    // One socket write per frame, framed and masked by the client itself.
    if (!room.host->send_binary_together(std::span(&frame, 1))) failed = true;
  }
  for (auto& reader : readers) reader.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (failed) {
    std::printf("broker fan-out %zu B x %d joiners: FAILED (a joiner was cut off or the host refused)\n",
                frame_bytes, kJoiners);
    return;
  }
  const double delivered = static_cast<double>(frames) * kJoiners;
  const double frame_size = static_cast<double>(bytes_sent) / static_cast<double>(frames);
  std::printf(
      "broker fan-out %zu B frames to %d joiners: %.0f frames/s in, %.0f frames/s delivered, %.1f MB/s "
      "delivered "
      "(%zu frames, %.2f s)\n",
      frame_bytes, kJoiners, static_cast<double>(frames) / seconds, delivered / seconds,
      delivered * frame_size / seconds / 1e6, frames, seconds);
  std::fflush(stdout);
}

std::string forwarded(std::uint32_t n) {
  return "10." + std::to_string((n >> 16) & 0xFF) + "." + std::to_string((n >> 8) & 0xFF) + "." +
         std::to_string(n & 0xFF);
}

void idle_memory() {
  BrokerConfig config = default_broker_config();
  config.trust_forwarded_for = true;  // one forwarded address per client: the rate limits are per source
  config.bootstrap_timeout_seconds = 60;
  config.unauthenticated_timeout_seconds = 60;
  const bench::BrokerChild broker(config);
  const std::uint16_t port = broker.port();
  const std::uint64_t baseline = broker.resident_kib();
  std::vector<std::unique_ptr<WsClient>> clients;
  std::uint32_t next_source = 1;
  int rooms = 0;
  const auto started = Clock::now();
  for (int r = 0; r < 1024; ++r) {
    auto host =
        WsClient::connect(port, WsClient::Options{{{"X-Forwarded-For", forwarded(next_source++)}}, 0});
    if (!host) break;
    host->send_control(control::HostOpen{});
    auto ok = host->expect<control::HostOpenOk>();
    ++rooms;
    for (int j = 0; j < 3; ++j) {
      auto joiner =
          WsClient::connect(port, WsClient::Options{{{"X-Forwarded-For", forwarded(next_source++)}}, 0});
      if (!joiner) break;
      relay::JoinFields fields;
      fields.sid = ok.sid;
      fields.token = ok.token;
      joiner->send_control(control::Join{fields});
      joiner->expect<control::JoinOk>();
      clients.push_back(std::move(joiner));
    }
    clients.push_back(std::move(host));
  }
  const double setup = std::chrono::duration<double>(Clock::now() - started).count();
  const std::uint64_t loaded = broker.resident_kib();
  std::printf(
      "broker idle memory: %d rooms, %zu connections: resident %.1f MiB (empty broker %.1f MiB, %.1f KiB per "
      "connection; set-up %.2f s)\n",
      rooms, clients.size(), static_cast<double>(loaded) / 1024.0, static_cast<double>(baseline) / 1024.0,
      clients.empty() ? 0.0 : static_cast<double>(loaded - baseline) / static_cast<double>(clients.size()),
      setup);
  std::fflush(stdout);
  clients.clear();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  // Memory first: it forks the broker before this process starts any thread.
  idle_memory();
  fan_out(4096, quick ? 20000 : 200000, 400);
  fan_out(65536, quick ? 2000 : 20000, 24);
  return 0;
}
