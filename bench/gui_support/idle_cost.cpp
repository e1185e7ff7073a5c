#include "idle_cost.h"

#include <map>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "testing/process_usage.h"

namespace velbrin::bench {
namespace {

using namespace std::chrono_literals;
using testing_support::process_usage;
using testing_support::ProcessUsage;

constexpr double kResidentAimMegabytes = 150;

std::optional<IdleCost> idle_cost(const TerminalKind& kind, const std::string& server,
                                  const std::filesystem::path& folder, long seconds) {
  TerminalRun run(kind, server, folder, "printf '\\033[2 q'\ntouch ready\nexec /bin/sh\n");
  if (std::optional<std::string> failed = run.start()) {
    fmt::print("{} idle: {}\n", kind.name, *failed);
    return std::nullopt;
  }
  std::this_thread::sleep_for(3s);  // start-up work is over
  const ProcessUsage before = process_usage(run.pid());
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const ProcessUsage after = process_usage(run.pid());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto megabytes = [](long kib) { return static_cast<double>(kib) / 1024.0; };
  return IdleCost{100.0 * (after.cpu_seconds - before.cpu_seconds) / elapsed,
                  static_cast<double>(after.switches - before.switches) / elapsed,
                  megabytes(after.resident_kib),
                  megabytes(after.anonymous_kib),
                  megabytes(after.file_kib),
                  megabytes(after.shared_kib),
                  after.threads,
                  testing_support::resident_parts(run.pid())};
}

std::string parts_text(const testing_support::ResidentParts& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.kib.size(); ++i)
    text += fmt::format("{}{} {:.1f}", i == 0 ? "" : ", ", testing_support::kResidentPartNames[i],
                        static_cast<double>(parts.kib[i]) / 1024.0);
  return text;
}

}  // namespace

void print_idle_costs(const std::vector<TerminalKind>& kinds, const std::string& server,
                      const std::filesystem::path& scratch, long seconds) {
  std::map<std::string, IdleCost> costs;
  for (const TerminalKind& kind : kinds) {
    if (std::optional<IdleCost> cost = idle_cost(kind, server, scratch / (kind.name + "-idle"), seconds))
      costs[kind.name] = *cost;
  }
  fmt::print("idle, one shell, over {} s:\n", seconds);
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
    fmt::print("  {:<14} resident MB by part: {}\n", "", parts_text(cost.parts));
  }
  for (const TerminalKind& kind : kinds) {
    if (!kind.velbrin || !costs.contains(kind.name)) continue;
    const double resident = costs[kind.name].resident_megabytes;
    fmt::print("  aim: {} with one shell tab at most {:.0f} MB resident: {:.1f} MB, {}\n", kind.name,
               kResidentAimMegabytes, resident, resident <= kResidentAimMegabytes ? "met" : "not met");
  }
}

}  // namespace velbrin::bench
