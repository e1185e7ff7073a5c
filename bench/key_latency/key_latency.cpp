// Key-to-screen latency and idle cost of Velbrin, on its portable renderer ("velbrin") and on its
// native surface ("velbrin-native"), beside the Linux terminals that are installed.
//
//   key_latency [--keys N] [--rounds R] [--load L] [--terminals a,b,...] [--idle-seconds S] [--split]
//   key_latency --in-process [--keys N]
//
// Each terminal runs an echoing program (raw mode, so the echo is its own) in a 120x41 window on one private
// X server. A key goes in through XTest and the clock runs until the pixels of the cursor's band
// change, as a camera on the screen would see it; keys go one at a time, after the previous echo
// was drawn and a pause. The terminals take turns, R rounds of N keys each, so a change of the
// machine's load hits all of them alike; L busy processes load the machine meanwhile (0: none).
// With --split, Velbrin's window is split 2x2 by its own keys and N keys go into each pane in turn.
// Then each terminal's idle cost with one idle shell over S seconds (0: skipped): CPU share of a
// core, wake-ups (context switches of all its threads), resident memory and threads.
// --in-process measures the application inside this process instead (see that mode's file).

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "../gui_support/idle_cost.h"
#include "../gui_support/key_to_screen.h"
#include "../gui_support/terminal_rig.h"
#include "../gui_support/terminal_rounds.h"
#include "key_latency_modes.h"

using velbrin::bench::TerminalKind;

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--in-process") == 0) return key_latency_in_process(argc, argv);
  }
  const velbrin::bench::RigOptions options = velbrin::bench::rig_options(argc, argv);
  const int keys = static_cast<int>(std::max(1L, velbrin::bench::option_value(argc, argv, "--keys", 100)));
  const long idle_seconds = velbrin::bench::option_value(argc, argv, "--idle-seconds", 10);
  velbrin::bench::TerminalRounds rounds(options);
  if (!rounds.started()) return 1;
  const bool split = std::find(argv + 1, argv + argc, std::string_view("--split")) != argv + argc;
  // Latencies of each pane, in the order the panes started.
  std::map<std::string, std::vector<std::vector<double>>> latencies;
  rounds.run([&](const TerminalKind& kind, const std::filesystem::path& folder, int) {
    const auto panes = split && kind.velbrin ? velbrin::bench::Panes::Four : velbrin::bench::Panes::One;
    return velbrin::bench::measure_key_to_screen(kind, rounds.server(), folder, keys, panes,
                                                 latencies[kind.name]);
  });
  const auto first_pane = [&](const std::string& name) {
    return latencies[name].empty() ? std::vector<double>() : latencies[name].front();
  };
  const double our_median = velbrin::bench::percentile(first_pane("velbrin"), 0.5);
  fmt::print("key_to_screen, an echoing program in {}x{}{}, {} busy processes:\n", velbrin::bench::kColumns,
             velbrin::bench::kRows, split ? " (Velbrin split 2x2, each pane in turn)" : "", options.load);
  for (const TerminalKind& kind : rounds.kinds()) {
    const std::vector<std::vector<double>>& panes = latencies[kind.name];
    for (std::size_t pane = 0; pane < panes.size(); ++pane) {
      const std::vector<double>& samples = panes[pane];
      if (samples.empty()) continue;
      const double median = velbrin::bench::percentile(samples, 0.5);
      const std::string name = panes.size() > 1 ? fmt::format("{} pane {}", kind.name, pane + 1) : kind.name;
      fmt::print("  {:<22} median {:6.2f} ms  p90 {:6.2f} ms  p99 {:6.2f} ms  over {} keys  velbrin/{} {}\n",
                 name, median, velbrin::bench::percentile(samples, 0.9),
                 velbrin::bench::percentile(samples, 0.99), samples.size(), kind.name,
                 velbrin::bench::ratio_text(our_median, median));
    }
  }
  if (idle_seconds > 0)
    velbrin::bench::print_idle_costs(rounds.kinds(), rounds.server(), rounds.scratch(), idle_seconds);
  return 0;
}
