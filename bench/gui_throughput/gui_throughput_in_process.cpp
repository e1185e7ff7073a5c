// Output throughput of a visible pane inside the application, beside its headless figure:
// gui_throughput --in-process [--megabytes N] (default 64).
//
// First bench/pty_throughput runs as it always does on N MB (its headless session figure:
// reader thread parsing into the screen, no window). Then the application runs in this process
// on a private X server, and a new tab's shell runs pty_throughput's generator of the same mixed
// text followed by a marker line; the time from Ctrl+Shift+T until the marker is on the pane's
// screen gives the pane's MB/s, while the window keeps drawing. Best of three tabs, printed beside
// the headless figure with the ratio (aim: at least 80%).

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include <fmt/format.h>

#include "../gui_support/gui_session.h"
#include "gui_throughput_modes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::string_view kMarker = "GUI-DRAIN-DONE";

struct HeadlessFigures {
  double session_rate = 0;      // MB/s
  std::uint64_t delivered = 0;  // bytes the terminal delivers for N MB (line feeds become CR LF)
};

std::optional<HeadlessFigures> run_pty_throughput(std::uint64_t megabytes) {
  const std::string command = fmt::format("'{}' --megabytes {}", PTY_THROUGHPUT_PROGRAM, megabytes);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    output += buffer;
    std::fputs(buffer, stdout);
  }
  ::pclose(pipe);
  std::smatch found;
  HeadlessFigures figures;
  if (!std::regex_search(output, found, std::regex(R"(pty_session_parse_into_screen: ([0-9.]+) MB/s)")))
    return std::nullopt;
  figures.session_rate = std::stod(found[1]);
  if (!std::regex_search(output, found, std::regex(R"(pty_raw_drain_4k: [0-9.]+ MB/s \(([0-9]+) bytes)")))
    return std::nullopt;
  figures.delivered = std::stoull(found[1]);
  return figures;
}

}  // namespace

int gui_throughput_in_process(int argc, char** argv) {
  std::uint64_t megabytes = 64;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--megabytes") megabytes = std::strtoull(argv[i + 1], nullptr, 10);
  }
  const std::optional<HeadlessFigures> headless = run_pty_throughput(megabytes);
  if (!headless) {
    fmt::print(stderr, "pty_throughput gave no session figure\n");
    return 1;
  }

  velbrin::bench::GuiSession session(fmt::format("'{}' --generate {}\nprintf '\\n{}\\n'\nexec sleep 600\n",
                                                 PTY_THROUGHPUT_PROGRAM, megabytes, kMarker));
  constexpr int kRounds = 3;
  double best = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    if (!session.open_tab()) {
      fmt::print(stderr, "no pane opened\n");
      return 1;
    }
    // Looking at the screen takes its lock: only every 5 ms, so the reader runs as it would.
    auto next_look = Clock::now();
    const bool drained = session.run_until(
        [&] {
          if (Clock::now() < next_look) return false;
          next_look = Clock::now() + std::chrono::milliseconds(5);
          return session.screen_text().find(kMarker) != std::string::npos;
        },
        std::chrono::minutes(5));
    if (!drained) {
      fmt::print(stderr, "the pane did not drain the output\n");
      return 1;
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    const double rate = static_cast<double>(headless->delivered) / 1e6 / elapsed.count();
    fmt::print("gui_pane_drain round {}: {:.1f} MB/s ({:.3f} s)\n", round + 1, rate, elapsed.count());
    best = std::max(best, rate);
    session.post_key(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x17)));
    session.run_until([&] { return session.pane() == nullptr; }, std::chrono::seconds(5));
  }
  fmt::print(
      "gui_pane_drain: {:.1f} MB/s (best of {}); headless session {:.1f} MB/s; ratio {:.0f}% (aim: 80%)\n",
      best, kRounds, headless->session_rate, 100.0 * best / headless->session_rate);
  return 0;
}
