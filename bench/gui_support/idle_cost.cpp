#include "idle_cost.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <fmt/format.h>

namespace velbrin::bench {
namespace {

using namespace std::chrono_literals;

struct Counters {
  double cpu_seconds = 0;
  long switches = 0;
};

// A number after `field:` in a /proc status file.
long status_field(const std::filesystem::path& file, const std::string& field) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field + ":")) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return 0;
}

Counters counters(pid_t pid) {
  Counters total;
  const std::filesystem::path process = fmt::format("/proc/{}", pid);
  std::ifstream stat(process / "stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
  if (values.size() > 12)
    total.cpu_seconds = static_cast<double>(std::stoll(values[11]) + std::stoll(values[12])) /
                        static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(process / "task", ignored)) {
    total.switches += status_field(task.path() / "status", "voluntary_ctxt_switches") +
                      status_field(task.path() / "status", "nonvoluntary_ctxt_switches");
  }
  return total;
}

std::optional<IdleCost> idle_cost(const TerminalKind& kind, const std::string& server,
                                  const std::filesystem::path& folder, long seconds) {
  TerminalRun run(kind, server, folder, "printf '\\033[2 q'\ntouch ready\nexec /bin/sh\n");
  if (std::optional<std::string> failed = run.start()) {
    fmt::print("{} idle: {}\n", kind.name, *failed);
    return std::nullopt;
  }
  std::this_thread::sleep_for(3s);  // start-up work is over
  const Counters before = counters(run.pid());
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const Counters after = counters(run.pid());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::filesystem::path status = fmt::format("/proc/{}/status", run.pid());
  return IdleCost{100.0 * (after.cpu_seconds - before.cpu_seconds) / elapsed,
                  static_cast<double>(after.switches - before.switches) / elapsed,
                  static_cast<double>(status_field(status, "VmRSS")) / 1024.0,
                  static_cast<int>(status_field(status, "Threads"))};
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
        "  {:<14} cpu {:5.2f}% of a core  wake-ups {:7.1f}/s  rss {:6.1f} MB  threads {:3}  "
        "velbrin/{}: cpu {} rss {}\n",
        kind.name, cost.core_percent, cost.wakeups_per_second, cost.resident_megabytes, cost.threads,
        kind.name, ratio_text(ours.core_percent, cost.core_percent),
        ratio_text(ours.resident_megabytes, cost.resident_megabytes));
  }
}

}  // namespace velbrin::bench
