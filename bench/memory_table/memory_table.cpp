// Resident memory alone, the quick way to check a change to it: Velbrin (portable renderer
// "velbrin", native surface "velbrin-native") beside the Linux terminals that are installed, in one
// run on one private X server, with Velbrin's ratio to each peer:
//
//   memory_table [--rounds R] [--terminals a,b,...] [--baseline EXECUTABLE] [--lines N] [--splits N]
//
// Each terminal in a terminal of its own per round: one tab and an idle shell, after its shell
// printed N lines (default 10,000), and (Velbrin) after N splits (default 20) were opened and
// closed, median of rounds (default 1); then where one tab's memory lies and what each part gained
// (last round). terminal_table prints the same figures among all the others, in about ten times
// the time.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "../gui_support/idle_cost.h"
#include "../gui_support/memory_cost.h"
#include "../gui_support/terminal_rig.h"
#include "../gui_support/terminal_rounds.h"

namespace {

using velbrin::bench::MemoryCost;
using velbrin::bench::TerminalKind;

struct Samples {
  std::vector<double> one_tab, after_lines, after_splits;
  std::optional<MemoryCost> last;
};

// "-" when not measured.
std::string median_text(const std::vector<double>& values) {
  return values.empty() ? "-" : fmt::format("{:.1f}", velbrin::bench::percentile(values, 0.5));
}

double median_or_zero(const std::vector<double>& values) {
  return values.empty() ? 0 : velbrin::bench::percentile(values, 0.5);
}

void print_table(const std::vector<TerminalKind>& kinds, std::map<std::string, Samples>& samples) {
  fmt::print("{:<22} {:>12} {:>12} {:>12} {:>12}\n", "terminal", "rss one tab", "rss +lines", "rss +splits",
             "last/first");
  for (const TerminalKind& kind : kinds) {
    const Samples& s = samples[kind.name];
    const double first = median_or_zero(s.one_tab);
    const double last = median_or_zero(s.after_splits.empty() ? s.after_lines : s.after_splits);
    const std::string change =
        first > 0 && last > 0 ? fmt::format("{:+.1f}%", 100.0 * (last / first - 1)) : "-";
    fmt::print("{:<22} {:>12} {:>12} {:>12} {:>12}\n", kind.name, median_text(s.one_tab),
               median_text(s.after_lines), median_text(s.after_splits), change);
  }
  fmt::print("\nratios, one tab (velbrin/peer):\n");
  for (const TerminalKind& ours : kinds) {
    if (!ours.velbrin) continue;
    std::string line = fmt::format("  {:<20}", ours.name);
    for (const TerminalKind& peer : kinds) {
      if (peer.velbrin) continue;
      line += fmt::format(" {} {}", peer.name,
                          velbrin::bench::ratio_text(median_or_zero(samples[ours.name].one_tab),
                                                     median_or_zero(samples[peer.name].one_tab)));
    }
    fmt::print("{}\n", line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  velbrin::bench::RigOptions options = velbrin::bench::rig_options(argc, argv);
  options.rounds = static_cast<int>(std::max(1L, velbrin::bench::option_value(argc, argv, "--rounds", 1)));
  const int lines = static_cast<int>(
      std::clamp(velbrin::bench::option_value(argc, argv, "--lines", 10'000), 1L, 10'000'000L));
  const int splits =
      static_cast<int>(std::clamp(velbrin::bench::option_value(argc, argv, "--splits", 20), 0L, 1000L));
  velbrin::bench::TerminalRounds rounds(options);
  if (!rounds.started()) return 1;
  std::map<std::string, Samples> samples;
  rounds.run(
      [&](const TerminalKind& kind, const std::filesystem::path& folder, int) -> std::optional<std::string> {
        auto measured = velbrin::bench::measure_memory(kind, rounds.server(), folder, lines, splits);
        if (const auto* why = std::get_if<std::string>(&measured)) return *why;
        const MemoryCost& cost = std::get<MemoryCost>(measured);
        Samples& s = samples[kind.name];
        s.one_tab.push_back(cost.one_tab_megabytes);
        s.after_lines.push_back(cost.after_lines_megabytes);
        if (cost.after_splits_megabytes) s.after_splits.push_back(*cost.after_splits_megabytes);
        s.last = cost;
        return std::nullopt;
      });
  fmt::print("resident memory in {}x{}, {} lines, {} splits opened and closed, {} round(s):\n",
             velbrin::bench::kColumns, velbrin::bench::kRows, lines, splits, options.rounds);
  print_table(rounds.kinds(), samples);
  fmt::print("\nresident MB by part, one tab and an idle shell (last round):\n");
  for (const TerminalKind& kind : rounds.kinds())
    if (samples[kind.name].last)
      fmt::print("  {:<20} {}\n", kind.name,
                 velbrin::bench::resident_parts_text(samples[kind.name].last->one_tab_parts));
  fmt::print("\nresident MB each part gained after the lines and (Velbrin) the splits (last round):\n");
  for (const TerminalKind& kind : rounds.kinds())
    if (samples[kind.name].last)
      fmt::print("  {:<20} {}\n", kind.name, velbrin::bench::resident_gain_text(*samples[kind.name].last));
  return 0;
}
