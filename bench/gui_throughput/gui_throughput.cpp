// Output throughput of Velbrin, on its portable renderer ("velbrin") and on its native surface
// ("velbrin-native"), beside the Linux terminals that are installed.
//
//   gui_throughput [--megabytes N] [--rounds R] [--load L] [--terminals a,b,...]
//   gui_throughput --in-process [--megabytes N]
//
// Each terminal shows `cat` of N MiB (default 16) of source text in a 120x41 window on one private
// X server; the child times its own `cat` (from its start to its end, so the time the terminal
// takes to read it all) and then clears the screen, and the time until the clear is on screen
// gives the rate shown. The terminals take turns for R rounds (default 3) and the best round of
// each is printed beside Velbrin's; each round's line is followed by its CPU split by thread,
// with each thread's read system calls (counted by the kernel, so the count costs nothing; every
// read, pread and readv counts, not only the pty's) and the times it was put on a CPU. L
// busy processes load the machine meanwhile (0: none). Each round opens with the row "pty": the
// same cat on a bare pty of the same size, drained by a plain reader: what a reader doing nothing
// else gets in that round (one sample, so under load a terminal may beat it).
// --in-process measures a pane inside this process beside the headless session instead.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "../gui_support/cat_cost.h"
#include "../gui_support/pty_ceiling.h"
#include "../gui_support/terminal_rig.h"
#include "../gui_support/terminal_rounds.h"
#include "gui_throughput_modes.h"

namespace {

using velbrin::bench::CatCost;
using velbrin::bench::kPtyRow;
using velbrin::bench::TerminalKind;

// Where the round's CPU went, dearest first, leaving out threads below 0.05 ms a MiB, each with
// its read system calls a MiB where it made any and the times a MiB it was put on a CPU.
void print_thread_split(const CatCost& cost) {
  std::vector<std::pair<double, std::string>> split;
  for (const auto& [name, milliseconds] : cost.thread_ms_per_mebibyte)
    if (milliseconds >= 0.05) split.emplace_back(milliseconds, name);
  std::sort(split.rbegin(), split.rend());
  std::string line = "  ms CPU a MiB by thread (reads, runs a MiB):";
  for (const auto& [milliseconds, name] : split) {
    line += fmt::format(" {} {:.1f}", name, milliseconds);
    const auto reads = cost.thread_reads_per_mebibyte.find(name);
    const bool read = reads != cost.thread_reads_per_mebibyte.end() && reads->second >= 0.5;
    const auto runs = cost.thread_runs_per_mebibyte.find(name);
    if (runs != cost.thread_runs_per_mebibyte.end())
      line += read ? fmt::format(" ({:.0f}, {:.0f})", reads->second, runs->second)
                   : fmt::format(" (-, {:.0f})", runs->second);
    line += ",";
  }
  if (!split.empty()) line.pop_back();
  fmt::print("{}\n", line);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--in-process") == 0) return gui_throughput_in_process(argc, argv);
  }
  const velbrin::bench::RigOptions options = velbrin::bench::rig_options(argc, argv);
  const auto bytes =
      static_cast<std::uint64_t>(std::max(1L, velbrin::bench::option_value(argc, argv, "--megabytes", 16)))
      << 20;
  velbrin::bench::TerminalRounds rounds(options);
  if (!rounds.started()) return 1;
  const std::filesystem::path text = rounds.scratch() / "source.txt";
  if (!velbrin::bench::write_source_text(text, VELBRIN_SOURCE_DIR "/velbrin-core/src", bytes)) {
    fmt::print(stderr, "no source text to show\n");
    return 1;
  }
  std::map<std::string, std::vector<double>> rates;
  std::map<std::string, std::vector<double>> shown;
  std::map<std::string, std::vector<double>> cpu;
  const auto measure_pty = [&](int round) {
    if (const std::optional<double> rate = velbrin::bench::pty_cat_round(text, round)) {
      rates[kPtyRow].push_back(*rate);
      shown[kPtyRow].push_back(*rate);
    }
  };
  rounds.run(
      [&](const TerminalKind& kind, const std::filesystem::path& folder, int round) {
        auto result = velbrin::bench::measure_cat(kind, rounds.server(), rounds.server_pid(), folder, text);
        if (auto* failed = std::get_if<std::string>(&result))
          return std::optional<std::string>(std::move(*failed));
        const CatCost& cost = std::get<CatCost>(result);
        rates[kind.name].push_back(cost.read_megabytes_per_second);
        shown[kind.name].push_back(cost.shown_megabytes_per_second);
        cpu[kind.name].push_back(cost.cpu_ms_per_mebibyte);
        fmt::print("{} round {}: {:.1f} MB/s read, {:.1f} MB/s shown, {:.1f} ms CPU a MiB\n", kind.name,
                   round + 1, cost.read_megabytes_per_second, cost.shown_megabytes_per_second,
                   cost.cpu_ms_per_mebibyte);
        print_thread_split(cost);
        return std::optional<std::string>();
      },
      measure_pty);
  const auto best_of = [](const std::vector<double>& all) {
    return all.empty() ? 0.0 : *std::max_element(all.begin(), all.end());
  };
  fmt::print("cat of {} MiB of source text, {}x{}, {} busy processes (best of {}):\n", bytes >> 20,
             velbrin::bench::kColumns, velbrin::bench::kRows, options.load, options.rounds);
  std::vector<std::string> names;
  for (const TerminalKind& kind : rounds.kinds()) names.push_back(kind.name);
  // The pty alone shows nothing: its read rate is the shown one, and it spends no terminal's CPU.
  names.emplace_back(kPtyRow);
  for (const std::string& name : names) {
    if (rates[name].empty()) continue;
    const std::string cpu_text = cpu[name].empty()
                                     ? fmt::format("{:>7}", "-")
                                     : fmt::format("{:7.1f}", velbrin::bench::percentile(cpu[name], 0.5));
    fmt::print("  {:<20} {:7.1f} MB/s read, {:7.1f} MB/s shown  velbrin/{} {}  {} ms CPU a MiB (median)\n",
               name, best_of(rates[name]), best_of(shown[name]), name,
               velbrin::bench::ratio_text(best_of(shown["velbrin"]), best_of(shown[name])), cpu_text);
  }
  return 0;
}
