#pragma once

// Measuring a terminal pane by pane: each pane's program in a folder of its own, and a round of
// the panes by the terminal's own keys that tells which pane each visit reached.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "terminal_rig.h"

namespace velbrin::bench {

// The panes a terminal is measured in: its one pane, or four in a 2x2 split (Velbrin only,
// opened by the program's own keys).
enum class Panes { One, Four };

// A login-shell body that echoes each key it reads (raw mode, so the echo is the program's own)
// and records what arrived in `received`, in a folder of its own for each pane started with it:
// pane0, pane1, ... in the order the panes start. The first pane's `ready` is the run's.
std::string echo_body_per_pane();

class PaneRound {
 public:
  // The run started with echo_body_per_pane; with Panes::Four its window is split first.
  PaneRound(TerminalRun& run, Panes panes) : run_(run), count_(panes == Panes::Four ? 4 : 1) {}
  // A line saying what went wrong.
  std::optional<std::string> split();
  int count() const { return count_; }
  // Focuses the visit-th pane (the first visit stays in the focused pane), before its keys.
  void enter(int visit);
  // Whether `keys` more keys reached the pane entered.
  bool arrived(int keys) const;
  // After its keys: the pane (in the order they started) that the visit reached, or none when it
  // reached no pane or one visited before.
  std::optional<int> reached();

 private:
  std::vector<std::uintmax_t> received() const;

  TerminalRun& run_;
  int count_;
  std::vector<bool> visited_ = std::vector<bool>(4, false);
  std::vector<std::uintmax_t> before_;
};

}  // namespace velbrin::bench
