// Key-to-screen latency and idle cost of Velbrin, on its portable renderer ("velbrin") and on its
// native surface ("velbrin-native"), beside the Linux terminals that are installed.
//
//   key_latency [--keys N] [--rounds R] [--load L] [--terminals a,b,...] [--idle-seconds S]
//   key_latency --in-process [--keys N]
//
// Each terminal runs `cat` (raw mode, so the echo is cat's own) in a 120x41 window on one private
// X server. A key goes in through XTest and the clock runs until the pixels of the cursor's band
// change, as a camera on the screen would see it; keys go one at a time, after the previous echo
// was drawn and a pause. The terminals take turns, R rounds of N keys each, so a change of the
// machine's load hits all of them alike; L busy processes load the machine meanwhile (0: none).
// Then each terminal's idle cost with one idle shell over S seconds (0: skipped): CPU share of a
// core, wake-ups (context switches of all its threads), resident memory and threads.
// --in-process measures the application inside this process instead (see that mode's file).

#include <cstring>
#include <map>
#include <string>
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
  std::map<std::string, std::vector<double>> latencies;
  rounds.run([&](const TerminalKind& kind, const std::filesystem::path& folder, int) {
    return velbrin::bench::measure_key_to_screen(kind, rounds.server(), folder, keys, latencies[kind.name]);
  });
  const std::vector<double>& ours = latencies["velbrin"];
  const double our_median = velbrin::bench::percentile(ours, 0.5);
  fmt::print("key_to_screen, cat in {}x{}, {} busy processes:\n", velbrin::bench::kColumns,
             velbrin::bench::kRows, options.load);
  for (const TerminalKind& kind : rounds.kinds()) {
    const std::vector<double>& samples = latencies[kind.name];
    if (samples.empty()) continue;
    const double median = velbrin::bench::percentile(samples, 0.5);
    fmt::print("  {:<14} median {:6.2f} ms  p90 {:6.2f} ms  p99 {:6.2f} ms  over {} keys  velbrin/{} {}\n",
               kind.name, median, velbrin::bench::percentile(samples, 0.9),
               velbrin::bench::percentile(samples, 0.99), samples.size(), kind.name,
               velbrin::bench::ratio_text(our_median, median));
  }
  if (idle_seconds > 0)
    velbrin::bench::print_idle_costs(rounds.kinds(), rounds.server(), rounds.scratch(), idle_seconds);
  return 0;
}
