#pragma once

// What a terminal costs while nothing happens in it: one idle shell, nobody typing, once with a
// steady cursor and once with a blinking one (each blink is a frame).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_rig.h"
#include "testing/resident_parts.h"
#include "testing/thread_times.h"

namespace velbrin::bench {

struct IdleCost {
  double core_percent = 0;        // time its threads ran (those alive at the end) over the wall time
  double wakeups_per_second = 0;  // context switches of all its threads
  double resident_megabytes = 0;
  double anonymous_megabytes = 0;
  double file_megabytes = 0;
  double shared_megabytes = 0;
  int threads = 0;
  testing_support::ResidentParts parts;                      // where the resident memory lies
  std::vector<testing_support::ThreadActivity> threads_run;  // those that ran while watched
  double seconds = 0;                                        // how long it was watched
};

// DECSCUSR shapes: a steady block, and a blinking one whose every blink is a frame.
struct CursorKind {
  std::string_view name;
  std::string_view shape;
};
inline constexpr CursorKind kSteady{"steady", "2"};
inline constexpr CursorKind kBlinking{"blinking", "1"};

// One terminal with an idle shell and the cursor's shape, settled, then watched for `seconds`;
// none (and a line on standard output) when it did not start.
std::optional<IdleCost> idle_cost(const TerminalKind& kind, const std::string& server,
                                  const std::filesystem::path& folder, const CursorKind& cursor,
                                  long seconds);

// "velbrin (main) 2.0/s 0.050%, ...": how often each thread that ran was put on a CPU, and its share
// of a core.
std::string thread_runs_text(const std::vector<testing_support::ThreadActivity>& threads, double seconds);

// "llvm 12.3, gl driver 4.5, ...": the megabytes of each part.
std::string resident_parts_text(const testing_support::ResidentParts& parts);

// Starts each terminal with an idle shell, lets it settle, watches it for `seconds` and prints
// each figure beside Velbrin's (the resident memory part by part too), for either cursor; then
// Velbrin's idle CPU and resident memory against their aims.
void print_idle_costs(const std::vector<TerminalKind>& kinds, const std::string& server,
                      const std::filesystem::path& scratch, long seconds);

}  // namespace velbrin::bench
