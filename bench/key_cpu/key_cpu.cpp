// CPU time per echoed key of Velbrin, on its portable renderer ("velbrin") and on its native
// surface ("velbrin-native"), beside the Linux terminals that are installed.
//
//   key_cpu [--keys N] [--rate K] [--rounds R] [--load L] [--terminals a,b,...] [--split]
//
// Each terminal runs a program that echoes what it reads (raw mode, so the echo is the program's
// own) in a 120x41 window on one private X server. Once the terminal has settled, N keys (default
// 200) go in through XTest at K a second (default 20), on a fixed schedule that does not wait for
// the echoes. The figure is the CPU time (user and system, from /proc) of all the terminal's
// threads plus that of the X server, from just before the first key until every key was received
// and a moment for the last echo to be drawn, divided by N. The terminals take turns, R rounds
// each (the median is printed), then how the median round's terminal time fell among its threads;
// L busy processes load the machine meanwhile (0: none). With --split,
// Velbrin's window is split 2x2 by its own keys and N keys go into each pane in turn, each pane's
// figure printed.

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
  const bool split = std::find(argv + 1, argv + argc, std::string_view("--split")) != argv + argc;
  // Each pane's rounds, under the terminal's name and the pane's number when split.
  std::map<std::string, std::vector<KeyCost>> costs;
  std::vector<std::string> names;
  rounds.run([&](const TerminalKind& kind, const std::filesystem::path& folder, int) {
    const auto panes = split && kind.velbrin ? velbrin::bench::Panes::Four : velbrin::bench::Panes::One;
    auto cost = velbrin::bench::measure_key_cost(kind, rounds.server(), rounds.server_pid(), folder, keys,
                                                 rate, panes);
    if (auto* failed = std::get_if<std::string>(&cost)) return std::optional<std::string>(std::move(*failed));
    const std::vector<KeyCost>& per_pane = std::get<std::vector<KeyCost>>(cost);
    for (std::size_t pane = 0; pane < per_pane.size(); ++pane) {
      const std::string name =
          per_pane.size() > 1 ? fmt::format("{} pane {}", kind.name, pane + 1) : kind.name;
      if (!costs.contains(name)) names.push_back(name);
      costs[name].push_back(per_pane[pane]);
    }
    return std::optional<std::string>();
  });
  const auto total = [](const KeyCost& cost) { return cost.total(); };
  const std::string reference = costs.contains("velbrin") ? "velbrin" : "velbrin pane 1";
  const double ours = costs.contains(reference) ? median_of(costs[reference], total) : 0;
  fmt::print(
      "cpu_per_key, {} keys at {}/s into an echoing program in {}x{}, {} busy processes, median of rounds:\n",
      keys, rate, velbrin::bench::kColumns, velbrin::bench::kRows, options.load);
  for (const std::string& name : names) {
    const std::vector<KeyCost>& measured = costs[name];
    const double all = median_of(measured, total);
    fmt::print(
        "  {:<22} {:6.2f} ms a key  (terminal {:6.2f} ms, X server {:6.2f} ms)  over {} rounds  {}/{} "
        "{}\n",
        name, all, median_of(measured, [](const KeyCost& cost) { return cost.terminal_ms; }),
        median_of(measured, [](const KeyCost& cost) { return cost.server_ms; }), measured.size(), reference,
        name, velbrin::bench::ratio_text(ours, all));
  }
  // Where a key's time goes inside the terminal: the median round's threads, dearest first.
  fmt::print(
      "\nthe terminal's ms a key by thread (the median round), dearest first,\n"
      "with the times a key put it on a processor:\n");
  for (const std::string& name : names) {
    std::vector<KeyCost> measured = costs[name];
    std::sort(measured.begin(), measured.end(),
              [](const KeyCost& a, const KeyCost& b) { return a.total() < b.total(); });
    const KeyCost& median = measured[measured.size() / 2];
    std::vector<std::pair<std::string, double>> threads(median.thread_ms.begin(), median.thread_ms.end());
    std::sort(threads.begin(), threads.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string line;
    for (const auto& [thread, ms] : threads)
      if (ms >= 0.005)
        line += fmt::format(" {} {:.2f} ({:.1f} runs),", thread, ms, median.thread_runs.at(thread));
    if (!line.empty()) line.pop_back();
    fmt::print("  {:<22}{}\n", name, line);
  }
  return 0;
}
