/*
 * Measures what each terminal uses while its shell sits idle, and prints the terminals side by
 * side. idle_cost takes readings on both sides of a long sleep and turns the differences into
 * rates, while memory is taken as it stands at the end. print_idle_costs makes one full pass over
 * the terminals for each cursor kind, each pass printing its own table, and then holds the results
 * of the kinds marked as Velbrin against the aims. A terminal that fails to start is absent from
 * the result map, and the later steps skip it.
 */
#include "idle_cost.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "testing/process_usage.h"
#include "testing/thread_times.h"

namespace velbrin::bench {
namespace {

using namespace std::chrono_literals;
using testing_support::process_usage;
using testing_support::ProcessUsage;
using testing_support::thread_activities;
using testing_support::thread_activities_since;
using testing_support::ThreadActivity;

// The two aims are compared differently: exactly 150 MB still meets this one, while the blinking
// cursor must stay strictly below its 0.2 %.
constexpr double kResidentAimMegabytes = 150;
constexpr double kBlinkingAimPercent = 0.2;

}  // namespace

std::optional<IdleCost> idle_cost(const TerminalKind& kind, const std::string& server,
                                  const std::filesystem::path& folder, const CursorKind& cursor,
                                  long seconds) {
  // The doubled backslash leaves \033 for the shell's printf to turn into an escape character, so
  // the steady shape sends ESC [ 2 space q. The exec replaces the script with the idle shell, so
  // no second shell process is left waiting.
  TerminalRun run(kind, server, folder,
                  fmt::format("printf '\\033[{} q'\ntouch ready\nexec /bin/sh\n", cursor.shape));
  if (std::optional<std::string> failed = run.start()) {
    fmt::print("{} idle: {}\n", kind.name, *failed);
    return std::nullopt;
  }
  std::this_thread::sleep_for(3s);  // start-up work is over
  // Both baselines are read after the settling sleep, so start-up work does not count towards the
  // rates.
  const ProcessUsage before = process_usage(run.pid());
  const std::map<long, ThreadActivity> run_before = thread_activities(run.pid());
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  std::vector<ThreadActivity> threads_run = thread_activities_since(run_before, thread_activities(run.pid()));
  const ProcessUsage after = process_usage(run.pid());
  // The rates divide by the time that really passed, since a sleep may last longer than asked and
  // the readings take time too.
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Divides by 1024, so 153600 KiB comes out as 150.
  const auto megabytes = [](long kib) { return static_cast<double>(kib) / 1024.0; };
  long long ran = 0;
  for (const ThreadActivity& thread : threads_run) ran += thread.run_nanoseconds;
  // Nanoseconds run become a share of one core: 5,000,000 ns over 10 s is 0.005 s / 10 s, or 0.05
  // %. Several busy threads together can exceed 100 %. The values are matched to IdleCost's fields
  // by position, so a field added or moved there must be added or moved here.
  return IdleCost{100.0 * static_cast<double>(ran) / 1e9 / elapsed,
                  static_cast<double>(after.switches - before.switches) / elapsed,
                  megabytes(after.resident_kib),
                  megabytes(after.anonymous_kib),
                  megabytes(after.file_kib),
                  megabytes(after.shared_kib),
                  after.threads,
                  testing_support::resident_parts(run.pid()),
                  std::move(threads_run),
                  elapsed};
}

// Both figures are averages over the watched time, which must not be zero: 20 runs and 5,000,000
// ns in 10 s give "2.0/s 0.050%".
std::string thread_runs_text(const std::vector<ThreadActivity>& threads, double seconds) {
  std::string text;
  for (const ThreadActivity& thread : threads)
    text += fmt::format("{}{}{} {:.1f}/s {:.3f}%", text.empty() ? "" : ", ", thread.name,
                        thread.main ? " (main)" : "", static_cast<double>(thread.runs) / seconds,
                        100.0 * static_cast<double>(thread.run_nanoseconds) / 1e9 / seconds);
  return text.empty() ? "none" : text;
}

// Names and sizes are paired by index, so the name table must keep the order of the parts and be
// at least as long.
std::string resident_parts_text(const testing_support::ResidentParts& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.kib.size(); ++i)
    text += fmt::format("{}{} {:.1f}", i == 0 ? "" : ", ", testing_support::kResidentPartNames[i],
                        static_cast<double>(parts.kib[i]) / 1024.0);
  return text;
}

namespace {

// Measures every kind before printing anything, because each row is set against Velbrin's figures,
// whatever its place in the list. Results are keyed by the kind's name, so names must differ or a
// later result replaces an earlier one.
std::map<std::string, IdleCost> print_idle_costs_with(const CursorKind& cursor,
                                                      const std::vector<TerminalKind>& kinds,
                                                      const std::string& server,
                                                      const std::filesystem::path& scratch, long seconds) {
  std::map<std::string, IdleCost> costs;
  for (const TerminalKind& kind : kinds) {
    // The cursor's name is part of the folder, so the steady and blinking passes of one terminal
    // do not share files.
    const std::filesystem::path folder = scratch / fmt::format("{}-idle-{}", kind.name, cursor.name);
    if (std::optional<IdleCost> cost = idle_cost(kind, server, folder, cursor, seconds))
      costs[kind.name] = *cost;
  }
  fmt::print("idle, one shell, {} cursor, over {} s:\n", cursor.name, seconds);
  // Looked up by the literal name, unlike the aims, which go by the kind's flag. Without such a
  // result the ratios are worked out from zeros.
  const IdleCost ours = costs.contains("velbrin") ? costs["velbrin"] : IdleCost{};
  for (const TerminalKind& kind : kinds) {
    if (!costs.contains(kind.name)) continue;
    const IdleCost& cost = costs[kind.name];
    fmt::print(
        "  {:<14} cpu {:5.2f}% of a core  wake-ups {:7.1f}/s  rss {:6.1f} MB (own {:5.1f}, files {:5.1f}, "
        "shared {:4.1f})  threads {:3}  velbrin/{}: cpu {} rss {}\n",
        kind.name, cost.core_percent, cost.wakeups_per_second, cost.resident_megabytes,
        cost.anonymous_megabytes, cost.file_megabytes, cost.shared_megabytes, cost.threads, kind.name,
        ratio_text(ours.core_percent, cost.core_percent),
        ratio_text(ours.resident_megabytes, cost.resident_megabytes));
    // The empty name is padded to 14 columns, which lines this up under the row above.
    fmt::print("  {:<14} resident MB by part: {}\n", "", resident_parts_text(cost.parts));
    if (kind.velbrin)
      fmt::print("  {:<14} threads that ran: {}\n", "", thread_runs_text(cost.threads_run, cost.seconds));
  }
  return costs;
}

std::string_view met(bool is_met) { return is_met ? "met" : "not met"; }

}  // namespace

// Each terminal is started twice, once per cursor, and watched for the full time after a 3 s
// settle: four terminals at 10 s take at least 2 * 4 * 13 = 104 s.
void print_idle_costs(const std::vector<TerminalKind>& kinds, const std::string& server,
                      const std::filesystem::path& scratch, long seconds) {
  const std::map<std::string, IdleCost> steady =
      print_idle_costs_with(kSteady, kinds, server, scratch, seconds);
  const std::map<std::string, IdleCost> blinking =
      print_idle_costs_with(kBlinking, kinds, server, scratch, seconds);
  for (const TerminalKind& kind : kinds) {
    if (!kind.velbrin) continue;
    if (steady.contains(kind.name)) {
      const IdleCost& cost = steady.at(kind.name);
      // 0 % as printed: below half of the last digit shown.
      fmt::print("  aim: {} idle with a steady cursor at 0% of a core: {:.2f}%, {}\n", kind.name,
                 cost.core_percent, met(cost.core_percent < 0.005));
      // The verdict uses the unrounded figure: 150.04 MB prints as 150.0 and is still not met.
      fmt::print("  aim: {} with one shell tab at most {:.0f} MB resident: {:.1f} MB, {}\n", kind.name,
                 kResidentAimMegabytes, cost.resident_megabytes,
                 met(cost.resident_megabytes <= kResidentAimMegabytes));
    }
    if (blinking.contains(kind.name)) {
      const double percent = blinking.at(kind.name).core_percent;
      fmt::print("  aim: {} idle with a blinking cursor below {:.1f}% of a core: {:.2f}%, {}\n", kind.name,
                 kBlinkingAimPercent, percent, met(percent < kBlinkingAimPercent));
    }
  }
}

}  // namespace velbrin::bench
