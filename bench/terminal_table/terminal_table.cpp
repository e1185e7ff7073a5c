// Every figure a user compares terminals by, for Velbrin (portable renderer "velbrin", native
// surface "velbrin-native") and each Linux terminal that is installed, in one run on one private X
// server, printed as one table with Velbrin's ratio to each peer:
//
//   terminal_table [--rounds R] [--load L] [--terminals a,b,...] [--baseline EXECUTABLE]
//                  [--megabytes N] [--keys N] [--cpu-keys N] [--rate K] [--idle-seconds S]
//                  [--lines N] [--splits N]
//
// - cat: N MiB (default 64) of mixed text and colour changes, the rate until its last byte is on
//   screen (best round);
// - resident memory with one tab and an idle shell, and the idle CPU with a blinking cursor over S
//   seconds (default 10; median of rounds); where the memory lies, and which threads ran while
//   idle, are printed after the table;
// - resident memory again in a terminal of its own: with one tab, after its shell printed N lines
//   (default 10,000), and (Velbrin) after N splits (default 20) were opened and closed, with what
//   each part gained (median of rounds), and what the first split cost while it was open;
// - key-to-screen (median of N keys, default 100, over all rounds) and CPU per echoed key, the X
//   server's included (N keys, default 200, at K a second, default 20; median of rounds);
// - the same two for Velbrin in a 2x2 split opened by its own keys, into each pane in turn (a
//   quarter of the N keys to screen each, and all N keys for CPU, whose clock counts in 10 ms
//   steps): the slowest pane's figure in the table, each pane's after it.
// The terminals take turns in each of R rounds (default 3), so a change of the machine's load
// hits all of them alike; L busy processes load the machine meanwhile (0: none).
// Each round opens with "pty": the same cat on a bare pty of the same size read by a plain reader,
// what a reader doing nothing else gets then (one sample, so under load a terminal may beat it):
// the ceiling the cat aim is printed beside.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "../gui_support/cat_cost.h"
#include "../gui_support/idle_cost.h"
#include "../gui_support/key_cost.h"
#include "../gui_support/key_to_screen.h"
#include "../gui_support/memory_cost.h"
#include "../gui_support/pty_ceiling.h"
#include "../gui_support/terminal_rig.h"
#include "../gui_support/terminal_rounds.h"

namespace {

using velbrin::bench::kPtyRow;
using velbrin::bench::percentile;
using velbrin::bench::TerminalKind;

struct Samples {
  std::vector<double> shown_rate;  // MB/s
  std::vector<double> read_rate;
  std::vector<double> resident;   // MB
  std::vector<double> idle;       // % of a core
  std::vector<double> latency;    // ms, every key
  std::vector<double> key_cpu;    // ms a key
  std::vector<double> first_tab;  // MB, the memory measurement's own start
  std::vector<double> after_lines;
  std::vector<double> after_splits;
  // The same in each pane of a 2x2 split (Velbrin only), panes in the order they started.
  std::vector<std::vector<double>> split_latency;
  std::vector<std::vector<double>> split_key_cpu;
  std::optional<velbrin::testing_support::ResidentParts> parts;
  std::optional<velbrin::bench::MemoryCost> memory;  // the last round's
  std::string threads_run;                           // who woke while idle, last round
};

struct Figures {
  double shown_rate = 0;
  double read_rate = 0;
  double resident = 0;
  double idle = 0;
  double latency = 0;
  double key_cpu = 0;
  double first_tab = 0;
  double after_lines = 0;
  double after_splits = 0;
  // The slowest pane's of a 2x2 split, and each pane's.
  double split_latency = 0;
  double split_key_cpu = 0;
  std::vector<double> pane_latency;
  std::vector<double> pane_key_cpu;
};

// Not measured: printed as "-", and no ratio. A terminal may well measure 0 (idle, no blink).
constexpr double kMissing = -1;

double best(const std::vector<double>& values) {
  return values.empty() ? kMissing : *std::max_element(values.begin(), values.end());
}

double median(const std::vector<double>& values) {
  return values.empty() ? kMissing : percentile(values, 0.5);
}

Figures figures_of(const Samples& samples) {
  Figures figures{best(samples.shown_rate),  best(samples.read_rate),     median(samples.resident),
                  median(samples.idle),      median(samples.latency),     median(samples.key_cpu),
                  median(samples.first_tab), median(samples.after_lines), median(samples.after_splits)};
  figures.split_latency = figures.split_key_cpu = kMissing;
  for (const std::vector<double>& pane : samples.split_latency) {
    figures.pane_latency.push_back(median(pane));
    figures.split_latency = std::max(figures.split_latency, median(pane));
  }
  for (const std::vector<double>& pane : samples.split_key_cpu) {
    figures.pane_key_cpu.push_back(median(pane));
    figures.split_key_cpu = std::max(figures.split_key_cpu, median(pane));
  }
  return figures;
}

struct Workload {
  std::filesystem::path text;  // what cat prints
  int keys = 0;
  int cpu_keys = 0;
  int rate = 0;
  long idle_seconds = 0;
  int lines = 0;
  int splits = 0;
};

// One terminal's turn: each measurement in a terminal of its own. The failures, one a line.
std::string measure_all(const TerminalKind& kind, const std::string& server, pid_t server_pid,
                        const std::filesystem::path& folder, const Workload& work, Samples& samples) {
  std::string failures;
  const auto failed = [&](std::string_view what, const std::string& why) {
    failures += fmt::format("{}{}: {}", failures.empty() ? "" : "\n", what, why);
  };
  auto cat = velbrin::bench::measure_cat(kind, server, server_pid, folder / "cat", work.text);
  if (const auto* cost = std::get_if<velbrin::bench::CatCost>(&cat)) {
    samples.shown_rate.push_back(cost->shown_megabytes_per_second);
    samples.read_rate.push_back(cost->read_megabytes_per_second);
  } else {
    failed("cat", std::get<std::string>(cat));
  }
  if (work.idle_seconds > 0) {
    if (const std::optional<velbrin::bench::IdleCost> idle = velbrin::bench::idle_cost(
            kind, server, folder / "idle", velbrin::bench::kBlinking, work.idle_seconds)) {
      samples.resident.push_back(idle->resident_megabytes);
      samples.idle.push_back(idle->core_percent);
      samples.parts = idle->parts;
      samples.threads_run = velbrin::bench::thread_runs_text(idle->threads_run, idle->seconds);
    } else {
      failed("idle", "the terminal did not start");
    }
  }
  auto memory = velbrin::bench::measure_memory(kind, server, folder / "memory", work.lines, work.splits);
  if (const auto* cost = std::get_if<velbrin::bench::MemoryCost>(&memory)) {
    samples.first_tab.push_back(cost->one_tab_megabytes);
    samples.after_lines.push_back(cost->after_lines_megabytes);
    if (cost->after_splits_megabytes) samples.after_splits.push_back(*cost->after_splits_megabytes);
    samples.memory = *cost;
  } else {
    failed("memory", std::get<std::string>(memory));
  }
  using velbrin::bench::Panes;
  std::vector<std::vector<double>> latency;
  if (std::optional<std::string> why = velbrin::bench::measure_key_to_screen(kind, server, folder / "keys",
                                                                             work.keys, Panes::One, latency))
    failed("key-to-screen", *why);
  if (!latency.empty()) samples.latency.insert(samples.latency.end(), latency[0].begin(), latency[0].end());
  const auto key_cost = [&](Panes panes, const std::string& where, std::vector<std::vector<double>>& into) {
    auto cost = velbrin::bench::measure_key_cost(kind, server, server_pid, folder / where, work.cpu_keys,
                                                 work.rate, panes);
    if (const auto* per_pane = std::get_if<std::vector<velbrin::bench::KeyCost>>(&cost)) {
      into.resize(std::max(into.size(), per_pane->size()));
      for (std::size_t pane = 0; pane < per_pane->size(); ++pane)
        into[pane].push_back((*per_pane)[pane].total());
    } else {
      failed(where, std::get<std::string>(cost));
    }
  };
  std::vector<std::vector<double>> key_cpu;
  key_cost(Panes::One, "key-cpu", key_cpu);
  if (!key_cpu.empty()) samples.key_cpu.insert(samples.key_cpu.end(), key_cpu[0].begin(), key_cpu[0].end());
  if (!kind.velbrin) return failures;
  // In a 2x2 split: into each pane in turn.
  if (std::optional<std::string> why = velbrin::bench::measure_key_to_screen(
          kind, server, folder / "split-keys", std::max(1, work.keys / 4), Panes::Four,
          samples.split_latency))
    failed("key-to-screen in a split", *why);
  key_cost(Panes::Four, "split-key-cpu", samples.split_key_cpu);
  return failures;
}

std::string figure_text(double value, int width, int decimals) {
  return value != kMissing ? fmt::format("{:>{}.{}f}", value, width, decimals)
                           : fmt::format("{:>{}}", "-", width);
}

// The terminals' names, then the pty's, which has the cat figures alone.
std::vector<std::string> row_names(const std::vector<TerminalKind>& kinds, bool with_velbrin) {
  std::vector<std::string> names;
  for (const TerminalKind& kind : kinds) {
    if (with_velbrin || !kind.velbrin) names.push_back(kind.name);
  }
  names.emplace_back(kPtyRow);
  return names;
}

void print_table(const std::vector<TerminalKind>& kinds, const std::map<std::string, Figures>& figures) {
  fmt::print("{:<20} {:>11} {:>10} {:>9} {:>12} {:>12} {:>11} {:>10} {:>11} {:>12} {:>11}\n", "terminal",
             "cat MB/s", "(read)", "rss MB", "idle blink %", "key→screen", "cpu/key ms", "rss +lines",
             "rss +splits", "2x2 k→s", "2x2 cpu/k");
  for (const std::string& name : row_names(kinds, true)) {
    if (!figures.contains(name)) continue;
    const Figures& f = figures.at(name);
    fmt::print("{:<20} {} {} {} {} {} {} {} {} {} {}\n", name, figure_text(f.shown_rate, 11, 1),
               figure_text(f.read_rate, 10, 1), figure_text(f.resident, 9, 1), figure_text(f.idle, 12, 2),
               figure_text(f.latency, 12, 2), figure_text(f.key_cpu, 11, 2),
               figure_text(f.after_lines, 10, 1), figure_text(f.after_splits, 11, 1),
               figure_text(f.split_latency, 12, 2), figure_text(f.split_key_cpu, 11, 2));
  }
}

void print_ratios(const std::vector<TerminalKind>& kinds, const std::map<std::string, Figures>& figures) {
  fmt::print("\nratios, ours over the peer's (cat: above 1 is faster; the others: below 1 is less):\n");
  fmt::print("{:<36} {:>8} {:>8} {:>12} {:>11} {:>9}\n", "", "cat", "rss", "idle blink", "key→screen",
             "cpu/key");
  for (const TerminalKind& ours : kinds) {
    if (!ours.velbrin || !figures.contains(ours.name)) continue;
    const Figures& o = figures.at(ours.name);
    for (const std::string& peer : row_names(kinds, false)) {
      if (!figures.contains(peer)) continue;
      const Figures& p = figures.at(peer);
      using velbrin::bench::ratio_text;
      fmt::print("{:<36} {:>8} {:>8} {:>12} {:>11} {:>9}\n", ours.name + "/" + peer,
                 ratio_text(o.shown_rate, p.shown_rate), ratio_text(o.resident, p.resident),
                 ratio_text(o.idle, p.idle), ratio_text(o.latency, p.latency),
                 ratio_text(o.key_cpu, p.key_cpu));
    }
  }
}

void print_aims(const std::vector<TerminalKind>& kinds, const std::map<std::string, Figures>& figures) {
  double fastest_peer = 0;
  std::string fastest_name;
  for (const TerminalKind& kind : kinds) {
    if (!kind.velbrin && figures.contains(kind.name) && figures.at(kind.name).shown_rate > fastest_peer) {
      fastest_peer = figures.at(kind.name).shown_rate;
      fastest_name = kind.name;
    }
  }
  if (fastest_peer > 0 && figures.contains(kPtyRow) && figures.at(kPtyRow).shown_rate != kMissing) {
    const double aim = 1.5 * fastest_peer, ceiling = figures.at(kPtyRow).shown_rate;
    fmt::print(
        "aim: cat at least 1.5x the fastest peer's ({} {:.1f} MB/s): {:.1f} MB/s; the pty's own ceiling in "
        "this run {:.1f} MB/s, the aim {:.2f}x it ({})\n",
        fastest_name, fastest_peer, aim, ceiling, aim / ceiling,
        aim > ceiling ? "above what any reader of the pty gets" : "within reach of a reader of the pty");
  }
  const std::optional<Figures> alacritty =
      figures.contains("alacritty") ? std::optional(figures.at("alacritty")) : std::nullopt;
  const auto met = [](bool is_met) { return is_met ? "met" : "not met"; };
  for (const TerminalKind& kind : kinds) {
    if (!kind.velbrin || !figures.contains(kind.name)) continue;
    const Figures& f = figures.at(kind.name);
    if (fastest_peer > 0 && f.shown_rate != kMissing)
      fmt::print("aim: {} cat at least 1.5x the fastest peer's {:.1f} MB/s: {:.1f} MB/s, {}\n", kind.name,
                 fastest_peer, f.shown_rate, met(f.shown_rate >= 1.5 * fastest_peer));
    if (alacritty && alacritty->resident != kMissing && f.resident != kMissing)
      fmt::print("aim: {} resident memory at most alacritty's {:.1f} MB: {:.1f} MB, {}\n", kind.name,
                 alacritty->resident, f.resident, met(f.resident <= alacritty->resident));
    // Flat: the allocator keeps some freed pages for reuse, closed panes must give the rest back.
    const double last = f.after_splits != kMissing ? f.after_splits : f.after_lines;
    if (f.first_tab != kMissing && last != kMissing)
      fmt::print(
          "aim: {} resident memory after the lines and splits within 5% of one tab's {:.1f} MB: {:.1f} MB "
          "({:+.1f}%), {}\n",
          kind.name, f.first_tab, last, 100.0 * (last / f.first_tab - 1), met(last <= 1.05 * f.first_tab));
    if (f.split_latency != kMissing && f.latency != kMissing)
      fmt::print(
          "aim: {} key-to-screen in every pane of a 2x2 split within 10% of one pane's {:.2f} ms: "
          "slowest pane {:.2f} ms, {}\n",
          kind.name, f.latency, f.split_latency, met(f.split_latency <= 1.1 * f.latency));
    if (f.split_key_cpu != kMissing && f.key_cpu != kMissing)
      fmt::print(
          "aim: {} cpu per key in every pane of a 2x2 split within 10% of one pane's {:.2f} ms: "
          "dearest pane {:.2f} ms, {}\n",
          kind.name, f.key_cpu, f.split_key_cpu, met(f.split_key_cpu <= 1.1 * f.key_cpu));
    if (alacritty && alacritty->idle != kMissing && f.idle != kMissing)
      fmt::print("aim: {} idle with a blinking cursor at most alacritty's {:.2f}%: {:.2f}%, {}\n", kind.name,
                 alacritty->idle, f.idle, met(f.idle <= alacritty->idle));
  }
}

// Each pane's figures of the 2x2 split, and the portable renderer's cost over the native surface's.
void print_panes(const std::vector<TerminalKind>& kinds, const std::map<std::string, Figures>& figures) {
  fmt::print(
      "\nin a 2x2 split, each pane (in the order the panes opened: top left, top right, bottom right, "
      "bottom left):\n");
  for (const TerminalKind& kind : kinds) {
    if (!figures.contains(kind.name)) continue;
    const Figures& f = figures.at(kind.name);
    if (f.pane_latency.empty() && f.pane_key_cpu.empty()) continue;
    std::string line = fmt::format("  {:<20} key→screen ms", kind.name);
    for (const double value : f.pane_latency) line += figure_text(value, 7, 2);
    line += "   cpu/key ms";
    for (const double value : f.pane_key_cpu) line += figure_text(value, 7, 2);
    fmt::print("{}\n", line);
  }
  for (const std::string suffix : {"", "-base"}) {
    const std::string portable = "velbrin" + suffix, native = "velbrin-native" + suffix;
    if (!figures.contains(portable) || !figures.contains(native)) continue;
    const Figures& p = figures.at(portable);
    const Figures& n = figures.at(native);
    fmt::print("aim: {} cpu per key at most 1.2x the native surface's: one pane {}, 2x2 split {}\n", portable,
               velbrin::bench::ratio_text(p.key_cpu, n.key_cpu),
               velbrin::bench::ratio_text(p.split_key_cpu, n.split_key_cpu));
  }
}

}  // namespace

int main(int argc, char** argv) {
  using velbrin::bench::option_value;
  const velbrin::bench::RigOptions options = velbrin::bench::rig_options(argc, argv);
  const auto bytes = static_cast<std::uint64_t>(std::max(1L, option_value(argc, argv, "--megabytes", 64)))
                     << 20;
  velbrin::bench::TerminalRounds rounds(options);
  if (!rounds.started()) return 1;
  const Workload work{
      .text = rounds.scratch() / "mixed.txt",
      .keys = static_cast<int>(std::max(1L, option_value(argc, argv, "--keys", 100))),
      .cpu_keys = static_cast<int>(std::max(1L, option_value(argc, argv, "--cpu-keys", 200))),
      .rate = static_cast<int>(std::clamp(option_value(argc, argv, "--rate", 20), 1L, 1000L)),
      .idle_seconds = std::max(0L, option_value(argc, argv, "--idle-seconds", 10)),
      .lines = static_cast<int>(std::clamp(option_value(argc, argv, "--lines", 10'000), 1L, 10'000'000L)),
      .splits = static_cast<int>(std::clamp(option_value(argc, argv, "--splits", 20), 0L, 1000L)),
  };
  if (!velbrin::bench::write_mixed_text(work.text, PTY_THROUGHPUT_PROGRAM, bytes)) {
    fmt::print(stderr, "the mixed text could not be generated\n");
    return 1;
  }
  std::map<std::string, Samples> samples;
  const auto measure_pty = [&](int round) {
    if (const std::optional<double> rate = velbrin::bench::pty_cat_round(work.text, round)) {
      samples[kPtyRow].shown_rate.push_back(*rate);
      samples[kPtyRow].read_rate.push_back(*rate);
    }
  };
  rounds.run(
      [&](const TerminalKind& kind, const std::filesystem::path& folder, int round) {
        fmt::print("{} round {}\n", kind.name, round + 1);
        std::fflush(stdout);
        const std::string failures =
            measure_all(kind, rounds.server(), rounds.server_pid(), folder, work, samples[kind.name]);
        return failures.empty() ? std::nullopt : std::optional<std::string>(failures);
      },
      measure_pty);
  std::map<std::string, Figures> figures;
  for (const auto& [name, measured] : samples) figures[name] = figures_of(measured);
  fmt::print(
      "\n{}x{}, cat of {} MiB of mixed text, idle over {} s, {} keys to screen and {} keys at {}/s for CPU, "
      "{} rounds, {} busy processes:\n",
      velbrin::bench::kColumns, velbrin::bench::kRows, bytes >> 20, work.idle_seconds, work.keys,
      work.cpu_keys, work.rate, options.rounds, options.load);
  print_table(rounds.kinds(), figures);
  print_ratios(rounds.kinds(), figures);
  fmt::print("\n");
  print_aims(rounds.kinds(), figures);
  print_panes(rounds.kinds(), figures);
  // Where one tab's memory lies (smaps and heaptrack; one run at 120x41, portable renderer 156.9
  // MB, alacritty 124.1): llvm 56.4 and the GL driver 11.1 are the software renderer's, as
  // alacritty's; Qt 13.5 and the window image Qt shares with the X server 8.6 are the toolkit's;
  // own code 13.7 is the program's text and read-only data touched at start-up (about 2 MB of it
  // moves with the page cache from run to run); other files 21.5 are mostly the system's libraries
  // (libc, libstdc++, ICU and glib for Qt, OpenSSL, X11, HarfBuzz, FreeType) and Qt's interface
  // font; heaps 31.9 held the driver's shader compiler state (about 6 MB for the process, and 1.7
  // MB for each program linked), the offscreen context (3 MB), the pane's framebuffer and the
  // image read back from it (6 MB each at 120x41) and the atlas texture. The native surface adds
  // a second context on its own thread (its own compiled programs, atlas texture and framebuffer)
  // and its shared segment.
  // What start-up no longer pays, each measured alone: every symbol exported (1.5-2.4 MB of
  // symbol tables; now only our own), libcurl and libssh with their libraries mapped at start
  // (about 4 MB; now opened with the first request), the fallback fonts opened whole (about 2 MB
  // of file pages and FreeType heap; now opened when a character needs one), a 1024-pixel atlas
  // texture the driver zeroes whole (4.1 MB; now 1 MB at 512) and shaders kept attached (0.4
  // MB). Together: 167.0 -> 156.9 MB portable, 197.7 -> 183.4 MB native, in one run. Then: the
  // secret store asks the session bus when a secret is first needed (about 1 MB of gio and glib
  // pages), relative relocations packed (450 kB of relocation records read at start), the bold
  // and italic faces opened by their first glyph (0.1-0.3 MB); in one run 164.9 (main) -> 154.8
  // MB portable, 194.0 -> 179.8 MB native, alacritty 124.1. Own code stays 11-13 MB: the kernel
  // maps the page cache's large folios whole on a fault, so some 80 faults at start-up, spread
  // over 16 MB of text, make 8-10 MB of it resident; less needs the start-up code laid out
  // together (per-function sections and a linker ordering them) or less code in the program.
  // Then: no blit program linked where panes get no surfaces of their own (both renderers: 0.7-1.7
  // MB each), and each picture drawn a 1 MiB band of rows at a time into a framebuffer of a band's
  // height, the image (or the native surface's shared segment) alone keeping it (5 MB for each
  // picture at 120x41; the native surface has two). In one run: 153.4 (main) -> 149.5 MB
  // portable, 173.7 -> 164.4 MB native, alacritty 124.3; heaps 26.6 and 35.9 MB. Tried and left
  // out: threads sharing two heaps (M_ARENA_MAX) kept 1-2 MB less after the splits, but cat of
  // mixed text on the portable renderer fell to 0.3-0.7 of main's rate in three runs (on par in
  // two without it), likely the reader's and the renderer's threads queueing on one heap's lock.
  // Then: much of own code's 11-13 MB was the linker's. A program just linked sits in the page
  // cache in the large blocks its writes made, and each fault maps a whole one; read back from
  // disk it is cached in smaller ones. Each terminal now starts from its executable read afresh:
  // own code 12.1 -> 9.7 MB in one run, alacritty's unchanged at 5.1.
  fmt::print("\nresident MB by part, one tab and an idle shell:\n");
  for (const TerminalKind& kind : rounds.kinds()) {
    if (samples.contains(kind.name) && samples[kind.name].parts)
      fmt::print("  {:<20} {}\n", kind.name, velbrin::bench::resident_parts_text(*samples[kind.name].parts));
  }
  // What the lines and the splits add (smaps and heaptrack, portable renderer, one run): the lines
  // about 8 MB, which stay while the history does: its rows 2.2 MB and the ring holding them (2.2
  // MB reserved by doubling, 1.4 touched), the software renderer's shader variants compiled as the
  // output streams 2.2 MB, the frame caches 0.7 MB. A closed split leaves nothing that the next one
  // adds to: with one line of history 20 splits add 0.6 MB, and the live heap after them is the one
  // after the lines (38.3 against 39.6 MB). They add 1.6-4 MB that is free but stays resident: each
  // split re-wraps the first pane's history twice, moving its rows from its reader thread's heap to
  // the main one, between small blocks that keep their pages. Blocks of 1 MiB and more kept on pages
  // of their own (pictures, framebuffers; before, they were cut from the main heap once one had
  // been freed), in three runs: 0.3-3 MB less after the splits for the portable renderer, 4-8 MB
  // for the native surface (5-7 MB of it already with one tab, whose sizing frees pictures too).
  fmt::print("\nresident MB each part gained after {} lines and (Velbrin) {} splits opened and closed:\n",
             work.lines, work.splits);
  for (const TerminalKind& kind : rounds.kinds()) {
    if (samples.contains(kind.name) && samples[kind.name].memory)
      fmt::print("  {:<20} {}\n", kind.name, velbrin::bench::resident_gain_text(*samples[kind.name].memory));
  }
  fmt::print("\nresident MB with the first split open, and what it added to the one pane after its lines:\n");
  for (const TerminalKind& kind : rounds.kinds()) {
    if (!samples.contains(kind.name) || !samples[kind.name].memory) continue;
    const velbrin::bench::MemoryCost& cost = *samples[kind.name].memory;
    if (cost.open_split_megabytes)
      fmt::print("  {:<20} {:.1f} ({:+.1f})\n", kind.name, *cost.open_split_megabytes,
                 *cost.open_split_megabytes - cost.after_lines_megabytes);
  }
  fmt::print("\nthreads that ran while idle with a blinking cursor (runs a second, share of a core):\n");
  for (const TerminalKind& kind : rounds.kinds()) {
    if (samples.contains(kind.name) && !samples[kind.name].threads_run.empty())
      fmt::print("  {:<20} {}\n", kind.name, samples[kind.name].threads_run);
  }
  return 0;
}
