// Pseudo-terminal throughput and keystroke latency.
//
//   pty_throughput [--megabytes N] [--pairs P]     (defaults 256 and 5)
//
// A child (this program run with --generate) writes N MB of mixed terminal text into its
// pseudo-terminal; the parent drains the master without parsing in 4096-byte reads (it hands
// over no more at a time): the ceiling that parsing into the screen is measured against. After
// each such drain the same child runs as a terminal session whose threads read and parse
// everything into the screen; each pair prints both rates and their ratio, and the ratios' range
// and median close the run. Then one drain with 64 KiB reads and the parse alone in memory.
// Last, a raw-mode cat echoes single keystrokes back and the round trip is printed in
// microseconds.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "mixed_text/mixed_text.h"
#include "os/pty_process.h"
#include "pty_drain/pty_drain.h"
#include "redraw/redraw_signal.h"
#include "session/session_reader.h"
#include "session/session_spawn.h"
#include "session/terminal.h"

namespace {

using namespace velbrin::os;
using Clock = std::chrono::steady_clock;

int generate(std::uint64_t bytes) {
  const std::string block = velbrin::bench::mixed_text_block();
  std::uint64_t written = 0;
  while (written < bytes) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), bytes - written));
    std::size_t offset = 0;
    while (offset < part) {
      const ssize_t count = ::write(STDOUT_FILENO, block.data() + offset, part - offset);
      if (count < 0) return 1;
      offset += static_cast<std::size_t>(count);
    }
    written += part;
  }
  return 0;
}

PtySpawnRequest self_request(std::vector<std::string> args) {
  PtySpawnRequest request;
  request.program = "/proc/self/exe";
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) request.program.assign(path, static_cast<std::size_t>(length));
  request.args = std::move(args);
  request.environment = terminal_child_environment(process_environment(), {});
  request.size = {200, 50};
  return request;
}

struct DrainResult {
  double rate = 0;
  std::uint64_t bytes = 0;  // as the terminal delivers them (line feeds become CR LF)
};

DrainResult drain_case(std::string_view name, std::uint64_t megabytes, std::size_t read_size) {
  auto drained =
      velbrin::bench::drain_pty(self_request({"--generate", std::to_string(megabytes)}), read_size);
  if (const auto* failed = std::get_if<std::string>(&drained)) {
    fmt::print(stderr, "{}\n", *failed);
    std::exit(1);
  }
  const auto& [total, seconds] = std::get<velbrin::bench::PtyDrain>(drained);
  const double rate = static_cast<double>(total) / 1e6 / seconds;
  fmt::print("{}: {:.1f} MB/s ({} bytes read in {:.3f} s, {}-byte reads)\n", name, rate, total, seconds,
             read_size);
  return {rate, total};
}

// The parser and screen alone on the same text, in the reader's chunk size: what the output
// road costs beside the pseudo-terminal itself.
void parse_only_case(std::uint64_t megabytes) {
  const std::string block = velbrin::bench::mixed_text_block();
  auto terminal = velbrin::session::new_terminal(velbrin::vt::make_locked_screen(200, 50));
  const std::uint64_t bytes = megabytes * 1000 * 1000;
  std::uint64_t done = 0;
  const auto start = Clock::now();
  while (done < bytes) {
    for (std::size_t offset = 0; offset < block.size() && done < bytes; offset += 4096) {
      const std::string_view chunk = std::string_view(block).substr(offset, 4096);
      velbrin::session::process_terminal_output(*terminal, chunk);
      done += chunk.size();
    }
  }
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  fmt::print("pty_parse_only_in_memory: {:.1f} MB/s ({} bytes in {:.3f} s, 4096-byte chunks)\n",
             static_cast<double>(done) / 1e6 / elapsed.count(), done, elapsed.count());
}

// The whole output road: spawn, reader thread, parser and screen, redraw decisions.
double session_case(std::uint64_t megabytes, std::uint64_t delivered_bytes) {
  PtySpawnRequest request = self_request({"--generate", std::to_string(megabytes)});
  velbrin::session::PtyCommand command{.program = request.program, .args = request.args};
  // The process-wide signal: the reader thread may still be reporting the exit when this returns.
  velbrin::redraw::RedrawSignal& signal = velbrin::redraw::redraw_signal();
  auto stream = signal.subscribe();
  const auto start = Clock::now();
  auto spawn = velbrin::session::spawn_terminal_session(command, "bench", 200, 50);
  if (!spawn) {
    fmt::print(stderr, "cannot start the generator session: {}\n", spawn.error());
    std::exit(1);
  }
  auto terminal = velbrin::session::new_terminal(spawn->screen);
  auto exited = std::make_shared<std::atomic<bool>>(false);
  auto started = velbrin::session::start_session_reader(*spawn->handle,
                                                        {.terminal = terminal,
                                                         .scanner = nullptr,
                                                         .writer = spawn->writer,
                                                         .exited = exited,
                                                         .bell = std::make_shared<std::atomic<bool>>(false),
                                                         .exit_notice = std::nullopt,
                                                         .signal = &signal});
  if (!started) std::exit(1);
  // The interface side takes wake-ups as they come, as the application would.
  while (!exited->load()) stream.next_for(std::chrono::milliseconds(20));
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  spawn->handle->wait();
  const double rate = static_cast<double>(delivered_bytes) / 1e6 / elapsed.count();
  fmt::print("pty_session_round: {:.1f} MB/s ({:.3f} s)\n", rate, elapsed.count());
  return rate;
}

void wait_readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  ::poll(&entry, 1, 5000);
}

void latency_case(int samples) {
  PtySpawnRequest request = self_request({});
  request.program = "/bin/sh";
  request.args = {"-c", "stty raw -echo && echo ready && exec cat"};
  auto child = spawn_pty_child(request);
  if (!child) {
    fmt::print(stderr, "cannot start cat: {}\n", child.error().message);
    std::exit(1);
  }
  auto reader = child->clone_reader();
  auto writer = child->take_writer();
  std::string seen;
  char buffer[256];
  while (seen.find("ready") == std::string::npos) {
    wait_readable(reader->fd());
    auto count = reader->read(buffer);
    if (!count || *count == 0) std::exit(1);
    seen.append(buffer, *count);
  }
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(samples));
  for (int index = 0; index < samples; ++index) {
    const char key = static_cast<char>('a' + index % 26);
    const auto start = Clock::now();
    if (!writer->write_all(std::string_view(&key, 1))) std::exit(1);
    auto count = reader->read(buffer);
    if (!count || *count == 0) std::exit(1);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  child->terminate(std::chrono::milliseconds(500));
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double fraction) {
    return micros[static_cast<std::size_t>(fraction * (micros.size() - 1))];
  };
  double sum = 0;
  for (const double value : micros) sum += value;
  fmt::print("pty_keystroke_echo: {:.0f} keystrokes/s (median {:.1f} us, p99 {:.1f} us, {} samples)\n",
             1e6 * static_cast<double>(micros.size()) / sum, at(0.5), at(0.99), micros.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t megabytes = 256;
  int pairs = 5;
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string_view option = argv[index];
    if (option == "--generate") return generate(std::strtoull(argv[index + 1], nullptr, 10) * 1000 * 1000);
    if (option == "--megabytes") megabytes = std::strtoull(argv[index + 1], nullptr, 10);
    if (option == "--pairs") pairs = std::max(1, std::atoi(argv[index + 1]));
  }
  // The machine may be shared and the raw drain itself swings with its load: each session run
  // follows a raw drain of the same text, and the ratio is taken within the pair.
  std::vector<double> ratios;
  double best_session = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    const DrainResult drained = drain_case("pty_raw_drain_4k", megabytes, 4096);
    const double session = session_case(megabytes, drained.bytes);
    best_session = std::max(best_session, session);
    ratios.push_back(session / drained.rate);
    fmt::print("pair {}: raw drain {:.1f} MB/s, session {:.1f} MB/s, ratio {:.0f}%\n", pair + 1, drained.rate,
               session, 100.0 * ratios.back());
  }
  drain_case("pty_raw_drain_64k", megabytes, 64 * 1024);
  parse_only_case(megabytes);
  std::sort(ratios.begin(), ratios.end());
  fmt::print(
      "pty_session_parse_into_screen: {:.1f} MB/s (best of {} pairs; ratio to the raw drain of its pair "
      "{:.0f}% to {:.0f}%, median {:.0f}%)\n",
      best_session, pairs, 100.0 * ratios.front(), 100.0 * ratios.back(), 100.0 * ratios[ratios.size() / 2]);
  latency_case(2000);
  return 0;
}
