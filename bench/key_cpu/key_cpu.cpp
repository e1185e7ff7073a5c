// CPU time per echoed key of Velbrin, on its portable renderer ("velbrin") and on its native
// surface ("velbrin-native"), beside the Linux terminals that are installed.
//
//   key_cpu [--keys N] [--rate K] [--rounds R] [--load L] [--terminals a,b,...]
//
// Each terminal runs a program that echoes what it reads (raw mode, so the echo is the program's
// own) in a 120x41 window on one private X server. Once the terminal has settled, N keys (default
// 200) go in through XTest at K a second (default 20), on a fixed schedule that does not wait for
// the echoes. The figure is the CPU time (user and system, from /proc) of all the terminal's
// threads plus that of the X server, from just before the first key until every key was received
// and a moment for the last echo to be drawn, divided by N. The terminals take turns, R rounds
// each (the median is printed); L busy processes load the machine meanwhile (0: none).

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "../gui_support/key_cost.h"
#include "../gui_support/terminal_rig.h"
#include "../gui_support/terminal_rounds.h"

namespace {

using velbrin::bench::KeyCost;
using velbrin::bench::TerminalKind;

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
    auto cost =
        velbrin::bench::measure_key_cost(kind, rounds.server(), rounds.server_pid(), folder, keys, rate);
    if (auto* failed = std::get_if<std::string>(&cost)) return std::optional<std::string>(std::move(*failed));
    costs[kind.name].push_back(std::get<KeyCost>(cost));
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
