// CPU time per echoed key of Velbrin, on its portable renderer ("velbrin") and on its native
// surface ("velbrin-native"), beside the Linux terminals that are installed.
//
//   key_cpu [--keys N] [--rate K] [--rounds R] [--load L] [--terminals a,b,...]
//
// Each terminal runs a program that echoes what it reads (raw mode, so the echo is the program's
// own) in a 120x40 window on one private X server. Once the terminal has settled, N keys (default
// 200) go in through XTest at K a second (default 20), on a fixed schedule that does not wait for
// the echoes. The figure is the CPU time (user and system, from /proc) of all the terminal's
// threads plus that of the X server, from just before the first key until every key was received
// and a moment for the last echo to be drawn, divided by N. The terminals take turns, R rounds
// each (the median is printed); L busy processes load the machine meanwhile (0: none).

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "../gui_support/terminal_rig.h"
#include "../gui_support/terminal_rounds.h"
#include "testing/process_usage.h"

namespace {

using namespace std::chrono_literals;
using velbrin::bench::TerminalKind;
using velbrin::bench::TerminalRun;
using velbrin::testing_support::process_usage;

// Until start-up work (fonts, first frames) is over.
constexpr auto kSettle = 2s;
// After the last key arrived: its echo reaches the screen.
constexpr auto kDrawAllowance = 300ms;

struct KeyCost {
  double terminal_ms = 0;  // per key
  double server_ms = 0;
  double total() const { return terminal_ms + server_ms; }
};

// One terminal's turn: `keys` keys at `rate` a second into the echoing program.
std::optional<KeyCost> measure(const TerminalKind& kind, const std::string& server, pid_t server_pid,
                               const std::filesystem::path& folder, int keys, int rate,
                               std::string& failure) {
  // `tee` echoes every read at once, as cat does, and records what arrived.
  TerminalRun run(
      kind, server, folder,
      "stty raw -echo\nprintf '\\033[2 q\\033[H\\033[2JREADY\\r\\n'\ntouch ready\nexec tee received\n");
  if (std::optional<std::string> failed = run.start()) {
    failure = *failed;
    return std::nullopt;
  }
  std::this_thread::sleep_for(kSettle);
  const double terminal_before = process_usage(run.pid()).cpu_seconds;
  const double server_before = process_usage(server_pid).cpu_seconds;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < keys; ++i) {
    std::this_thread::sleep_until(start + i * std::chrono::microseconds(1'000'000 / rate));
    run.tap(velbrin::bench::typed_key(i));
  }
  const std::filesystem::path received = folder / "received";
  const auto all_arrived = [&] {
    std::error_code missing;
    const auto size = std::filesystem::file_size(received, missing);
    return !missing && size >= static_cast<std::uintmax_t>(keys);
  };
  if (!velbrin::bench::wait_for(all_arrived, 10s)) {
    failure = "not every key reached the program";
    return std::nullopt;
  }
  std::this_thread::sleep_for(kDrawAllowance);
  const double terminal_after = process_usage(run.pid()).cpu_seconds;
  const double server_after = process_usage(server_pid).cpu_seconds;
  return KeyCost{1000.0 * (terminal_after - terminal_before) / keys,
                 1000.0 * (server_after - server_before) / keys};
}

double median_of(const std::vector<KeyCost>& costs, double (*part)(const KeyCost&)) {
  std::vector<double> values;
  for (const KeyCost& cost : costs) values.push_back(part(cost));
  return velbrin::bench::percentile(values, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
  const velbrin::bench::RigOptions options = velbrin::bench::rig_options(argc, argv);
  const int keys = static_cast<int>(std::max(1L, velbrin::bench::option_value(argc, argv, "--keys", 200)));
  const int rate =
      static_cast<int>(std::clamp(velbrin::bench::option_value(argc, argv, "--rate", 20), 1L, 1000L));
  velbrin::bench::TerminalRounds rounds(options);
  if (!rounds.started()) return 1;
  std::map<std::string, std::vector<KeyCost>> costs;
  rounds.run([&](const TerminalKind& kind, const std::filesystem::path& folder, int) {
    std::string failure;
    const std::optional<KeyCost> cost =
        measure(kind, rounds.server(), rounds.server_pid(), folder, keys, rate, failure);
    if (!cost) return std::optional<std::string>(failure);
    costs[kind.name].push_back(*cost);
    return std::optional<std::string>();
  });
  const auto total = [](const KeyCost& cost) { return cost.total(); };
  const double ours = costs.contains("velbrin") ? median_of(costs["velbrin"], total) : 0;
  fmt::print(
      "cpu_per_key, {} keys at {}/s into an echoing program in {}x{}, {} busy processes, median of rounds:\n",
      keys, rate, velbrin::bench::kColumns, velbrin::bench::kRows, options.load);
  for (const TerminalKind& kind : rounds.kinds()) {
    const std::vector<KeyCost>& measured = costs[kind.name];
    if (measured.empty()) continue;
    const double all = median_of(measured, total);
    fmt::print(
        "  {:<14} {:6.2f} ms a key  (terminal {:6.2f} ms, X server {:6.2f} ms)  over {} rounds  velbrin/{} "
        "{}\n",
        kind.name, all, median_of(measured, [](const KeyCost& cost) { return cost.terminal_ms; }),
        median_of(measured, [](const KeyCost& cost) { return cost.server_ms; }), measured.size(), kind.name,
        velbrin::bench::ratio_text(ours, all));
  }
  return 0;
}
