#pragma once

// CPU time per echoed key: keys go in through XTest at a fixed rate that does not wait for the
// echoes, and the CPU time of all the terminal's threads plus the X server's is divided among
// them.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "pane_round.h"
#include "terminal_rig.h"

namespace velbrin::bench {

struct KeyCost {
  double terminal_ms = 0;  // per key
  double server_ms = 0;
  std::map<std::string, double> thread_ms;    // the terminal's share per key, by thread name
  std::map<std::string, double> thread_runs;  // times put on a processor per key (wake-ups, preemptions)
  double total() const { return terminal_ms + server_ms; }
};

// One terminal's turn: `keys` keys at `rate` a second into a program that echoes what it reads, in
// each pane in turn. The cost of each pane's keys (panes in the order they started); a line saying
// what went wrong on failure.
std::variant<std::vector<KeyCost>, std::string> measure_key_cost(const TerminalKind& kind,
                                                                 const std::string& server, pid_t server_pid,
                                                                 const std::filesystem::path& folder,
                                                                 int keys, int rate, Panes panes);

}  // namespace velbrin::bench
