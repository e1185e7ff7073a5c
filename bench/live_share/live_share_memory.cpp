// Resident memory of a sharing host while 8 joiners follow 100 MB of its terminal output. The
// joiners and the broker run as separate processes, so the figures are the host's alone.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "broker_support/broker_child.h"
#include "share_engine/joined_share.h"
#include "share_engine/share_room.h"
#include "vt/screen_text.h"

namespace {

using namespace velbrin;
using namespace velbrin::share_engine;
using namespace velbrin::share_state;

constexpr int kJoiners = 8;
constexpr std::size_t kTotalBytes = 100'000'000;
constexpr std::size_t kBurstBlocks = 128;

double status_mib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0)
      return static_cast<double>(std::stoull(line.substr(std::strlen(field)))) / 1024.0;
  return 0;
}

struct JoinerProcess {
  pid_t pid = -1;
  int invite_out = -1;   // the parent writes the invite here
  int progress_in = -1;  // one byte per burst the joiner's screen shows
};

// One line: siblings forked later hold the pipe's write end too, so no end of file comes.
std::string read_line(int fd) {
  std::string text;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') text.push_back(c);
  return text;
}

// Runs in a fresh child: joins with the invite it is sent, then reports every burst marker.
[[noreturn]] void run_joiner(int invite_in, int progress_out) {
  auto invite = relay::parse_invite(read_line(invite_in), true);
  if (!invite) _exit(2);
  auto joined = join_share(*invite, {}, {});
  if (!joined) _exit(3);
  const auto& terminal = (*joined)->terminal();
  const RelayHandle& handle = (*joined)->handle();
  for (std::size_t burst = 0;; ++burst) {
    const auto marker = fmt::format("@burst-{}@", burst);
    for (;;) {
      {
        std::lock_guard lock(terminal->screen()->mutex);
        if (vt::screen_contains_text(terminal->screen()->screen, marker)) break;
      }
      if (!relay_connected(handle.relay)) _exit(0);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (::write(progress_out, "b", 1) != 1) _exit(0);
  }
}

JoinerProcess fork_joiner() {
  int invite[2];
  int progress[2];
  if (::pipe(invite) != 0 || ::pipe(progress) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(invite[1]);
    ::close(progress[0]);
    run_joiner(invite[0], progress[1]);
  }
  ::close(invite[0]);
  ::close(progress[1]);
  return {pid, invite[1], progress[0]};
}

}  // namespace

int main() {
  // Every child is forked before the host starts a thread.
  broker::bench::BrokerChild broker_process{broker::BrokerConfig{}};
  std::vector<JoinerProcess> joiners;
  for (int i = 0; i < kJoiners; ++i) joiners.push_back(fork_joiner());

  auto host = session::new_terminal(vt::make_locked_screen(80, 24));
  auto url = relay::parse_broker_url(fmt::format("ws://127.0.0.1:{}/ws", broker_process.port()), true);
  relay::payload::SessionMetadata metadata;
  metadata.summary = relay::SessionSummary{"/bench", "localhost"};
  auto share = create_share_room({metadata, "bench", "Terminal", *url, true, host, nullptr, {}});
  if (!share) throw std::runtime_error(share.error());
  const auto invite = *(*share)->sharing()->record.with([](SharingState& s) { return *s.invite; });
  const auto invite_text = relay::build_invite(invite);
  for (auto& joiner : joiners) {
    const std::string text = std::string(invite_text.view()) + "\n";
    if (::write(joiner.invite_out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      throw std::runtime_error("could not hand the invite to a joiner");
    ::close(joiner.invite_out);
  }
  while (live_share_state_snapshot((*share)->sharing()).active_viewers < kJoiners)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double before = status_mib("VmRSS:");

  std::string line(78, 'x');
  line += "\r\n";
  std::string block;
  while (block.size() + line.size() <= 4096) block += line;
  const std::size_t total_blocks = kTotalBytes / block.size();
  for (std::size_t sent = 0, burst = 0; sent < total_blocks; ++burst) {
    for (std::size_t i = 0; i < kBurstBlocks && sent < total_blocks; ++i, ++sent)
      session::process_terminal_output(*host, block);
    session::process_terminal_output(*host, fmt::format("@burst-{}@\r\n", burst));
    for (auto& joiner : joiners) {
      char byte = 0;
      if (::read(joiner.progress_in, &byte, 1) != 1) throw std::runtime_error("a joiner stopped following");
    }
  }
  std::printf(
      "live_share host with %d joiner processes following %zu MB: resident %.1f MiB before, %.1f MiB after, "
      "peak %.1f MiB\n",
      kJoiners, kTotalBytes / 1'000'000, before, status_mib("VmRSS:"), status_mib("VmHWM:"));
  std::fflush(stdout);
  (*share)->stop_and_wait();
  for (auto& joiner : joiners) {
    ::close(joiner.progress_in);
    ::waitpid(joiner.pid, nullptr, 0);
  }
  return 0;
}
