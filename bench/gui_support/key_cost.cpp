/*
 * Types keys at a fixed pace into each pane of a terminal and divides the CPU time used meanwhile
 * among them. The panes are split and settled once; each visit then focuses a pane, reads the
 * counters, types, waits for the keys to arrive and be drawn, and reads the counters again. The
 * results are filed by the pane that was reached, not by the order of the visits. Any failure ends
 * the whole turn with a message, and the costs gathered so far are dropped.
 */
#include "key_cost.h"

#include <chrono>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "testing/process_usage.h"
#include "testing/thread_times.h"

namespace velbrin::bench {
namespace {

using namespace std::chrono_literals;
using testing_support::process_usage;
using testing_support::thread_activities;
using testing_support::ThreadActivity;

// Until start-up work (fonts, first frames) is over.
constexpr auto kSettle = 2s;
// After the focus moved: both panes' cursors are drawn anew.
constexpr auto kFocusSettle = 500ms;
// After the last key arrived: its echo reaches the screen.
constexpr auto kDrawAllowance = 300ms;

// What the threads alive at the end ran in between, per key, summed by thread name (a thread that
// started in between counts whole): milliseconds, and times put on a processor.
void per_key_by_name(const std::map<long, ThreadActivity>& before,
                     const std::map<long, ThreadActivity>& after, int keys, KeyCost& cost) {
  // Threads are matched by id but added up by name, so a pool of workers with one name becomes one
  // entry. With 300 keys, a thread that goes from 40 ms to 100 ms adds 60 / 300 = 0.2 ms per key.
  for (const auto& [thread, activity] : after) {
    const auto earlier = before.find(thread);
    const bool old = earlier != before.end();
    cost.thread_ms[activity.name] +=
        (activity.run_nanoseconds - (old ? earlier->second.run_nanoseconds : 0)) / 1e6 / keys;
    cost.thread_runs[activity.name] +=
        static_cast<double>(activity.runs - (old ? earlier->second.runs : 0)) / keys;
  }
}

}  // namespace

std::variant<std::vector<KeyCost>, std::string> measure_key_cost(const TerminalKind& kind,
                                                                 const std::string& server, pid_t server_pid,
                                                                 const std::filesystem::path& folder,
                                                                 int keys, int rate, Panes panes) {
  TerminalRun run(kind, server, folder, echo_body_per_pane());
  if (std::optional<std::string> failed = run.start()) return *failed;
  PaneRound round(run, panes);
  if (std::optional<std::string> failed = round.split()) return *failed;
  std::this_thread::sleep_for(kSettle);
  std::vector<KeyCost> costs(static_cast<std::size_t>(round.count()));
  for (int visit = 0; visit < round.count(); ++visit) {
    round.enter(visit);
    // The first visit needs no pause of its own, as the longer settle before the loop covers it.
    if (visit > 0) std::this_thread::sleep_for(kFocusSettle);
    const auto threads_before = thread_activities(run.pid());
    const double terminal_before = process_usage(run.pid()).cpu_seconds;
    const double server_before = process_usage(server_pid).cpu_seconds;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < keys; ++i) {
      // Each key has its own time counted from the start, so one late tap does not push back the
      // rest. At 30 keys a second the step is 33333 µs and key 3 is due at 99999 µs. The rate must
      // be between 1 and 1,000,000, or the step is not a usable one.
      std::this_thread::sleep_until(start + i * std::chrono::microseconds(1'000'000 / rate));
      run.tap(typed_key(i));
    }
    // A lost key would make every per-key figure wrong, so the turn fails instead of dividing by
    // the keys that did arrive.
    if (!wait_for([&] { return round.arrived(keys); }, 10s))
      return std::string("not every key reached the program");
    // Arrival at the program comes before the echo is drawn; without this wait the cost of drawing
    // the last keys would be missed.
    std::this_thread::sleep_for(kDrawAllowance);
    const double terminal_after = process_usage(run.pid()).cpu_seconds;
    const double server_after = process_usage(server_pid).cpu_seconds;
    const auto threads_after = thread_activities(run.pid());
    const std::optional<int> pane = round.reached();
    if (!pane) return fmt::format("visit {} did not reach a pane of its own", visit + 1);
    KeyCost& cost = costs[static_cast<std::size_t>(*pane)];
    // CPU seconds become milliseconds per key: 0.6 s over 300 keys is 2 ms. The assignment
    // replaces the whole entry, maps included, so the figures by thread have to be added after it.
    cost = KeyCost{1000.0 * (terminal_after - terminal_before) / keys,
                   1000.0 * (server_after - server_before) / keys};
    per_key_by_name(threads_before, threads_after, keys, cost);
  }
  return costs;
}

}  // namespace velbrin::bench
