// Live share end to end on loopback: host terminal output to the joiners' screens through the
// broker, sealed both ways. Prints MB/s and the output-to-screen latency (median, 99th
// percentile) for 1 and 8 joiners. No peer implementation is available here to compare with.

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "share_engine/joined_share.h"
#include "share_engine/share_room.h"
#include "tests/support/broker_client.h"
#include "vt/screen_text.h"

namespace {

using namespace velbrin;
using namespace velbrin::share_engine;
using namespace velbrin::share_state;
using Clock = std::chrono::steady_clock;

bool screen_shows(const session::Terminal& terminal, std::string_view text) {
  std::lock_guard lock(terminal.screen()->mutex);
  return vt::screen_contains_text(terminal.screen()->screen, text);
}

void wait_all(const std::vector<std::unique_ptr<JoinedShare>>& joiners, std::string_view marker) {
  for (const auto& joiner : joiners)
    // Polled gently: the joiner's own parsing takes the same screen lock.
    while (!screen_shows(*joiner->terminal(), marker))
      std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void run_case(int joiner_count) {
  broker::testing::RunningBroker broker;
  auto host = session::new_terminal(vt::make_locked_screen(80, 24));
  auto url = relay::parse_broker_url(fmt::format("ws://127.0.0.1:{}/ws", broker.port()), true);
  relay::payload::SessionMetadata metadata;
  metadata.summary = relay::SessionSummary{"/bench", "localhost"};
  auto share = create_share_room({metadata, "bench", "Terminal", *url, true, host, nullptr, {}});
  if (!share) throw std::runtime_error(share.error());
  const auto invite = *(*share)->sharing()->record.with([](SharingState& s) { return *s.invite; });
  std::vector<std::unique_ptr<JoinedShare>> joiners;
  for (int i = 0; i < joiner_count; ++i) {
    auto joined = join_share(invite, {}, {});
    if (!joined) throw std::runtime_error(joined.error());
    joiners.push_back(std::move(*joined));
  }

  // Throughput: 64 MiB of 80-column text in 4 KiB reads, in bursts the 256-event relay queue holds.
  std::string line(78, 'x');
  line += "\r\n";
  std::string block;
  while (block.size() + line.size() <= 4096) block += line;
  constexpr std::size_t kBurstBlocks = 128;
  const std::size_t total_blocks = (64u << 20) / block.size();
  const auto started = Clock::now();
  for (std::size_t sent = 0, burst = 0; sent < total_blocks; ++burst) {
    for (std::size_t i = 0; i < kBurstBlocks && sent < total_blocks; ++i, ++sent)
      session::process_terminal_output(*host, block);
    const auto marker = fmt::format("@burst-{}@", burst);
    session::process_terminal_output(*host, marker + "\r\n");
    wait_all(joiners, marker);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const double megabytes = static_cast<double>(total_blocks * block.size()) / 1e6;

  // Latency: one short line at a time until every joiner's screen shows it.
  std::vector<double> samples;
  for (int i = 0; i < 300; ++i) {
    const auto marker = fmt::format("@lat-{}@", i);
    const auto sent_at = Clock::now();
    session::process_terminal_output(*host, marker + "\r\n");
    wait_all(joiners, marker);
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent_at).count());
  }
  std::sort(samples.begin(), samples.end());
  std::printf("live_share joiners=%d output_to_screen %.1f MB/s latency median %.0f us p99 %.0f us\n",
              joiner_count, megabytes / seconds, samples[samples.size() / 2],
              samples[samples.size() * 99 / 100]);
  std::fflush(stdout);
  joiners.clear();
  (*share)->stop_and_wait();
}

}  // namespace

int main() {
  for (int joiners : {1, 8}) run_case(joiners);
  return 0;
}
