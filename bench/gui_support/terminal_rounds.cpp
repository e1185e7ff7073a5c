/*
 * Prepares the X server, terminal list and scratch folder once, then hands every terminal its turn
 * in each round, remembering failures for the destructor.
 */
#include "terminal_rounds.h"

#include <fmt/format.h>

namespace velbrin::bench {

TerminalRounds::TerminalRounds(const RigOptions& options) : options_(options), server_(kScreen) {
  // After this early return the terminal list and scratch path stay empty, so callers check
  // started() first.
  if (!started()) {
    fmt::print(stderr, "Xvfb did not start\n");
    return;
  }
  kinds_ = terminals_to_measure(VELBRIN_EXECUTABLE, options_.terminals);
  if (!options_.baseline.empty()) {
    // Right after ours, so both builds see the same moment of the machine.
    std::vector<TerminalKind> with_baseline;
    for (const TerminalKind& kind : kinds_) {
      with_baseline.push_back(kind);
      if (!kind.velbrin) continue;
      TerminalKind base = kind;
      // The suffix keeps both builds' folders and results apart, as in velbrin-0 and
      // velbrin-base-0.
      base.name += "-base";
      base.executable = options_.baseline;
      with_baseline.push_back(std::move(base));
    }
    kinds_ = std::move(with_baseline);
  }
  scratch_ = scratch_folder();
}

TerminalRounds::~TerminalRounds() {
  std::error_code ignored;
  if (!failures_ && !scratch_.empty()) std::filesystem::remove_all(scratch_, ignored);
}

void TerminalRounds::run(const TerminalTurn& turn, const RoundOpening& opening) {
  Spinners load(options_.load);
  for (int round = 0; round < options_.rounds; ++round) {
    if (opening) opening(round);
    for (const TerminalKind& kind : kinds_) {
      if (std::optional<std::string> failed =
              turn(kind, scratch_ / fmt::format("{}-{}", kind.name, round), round)) {
        // A failure does not end the run. Folders count from 0, so "round 1" here left its files
        // in velbrin-0.
        fmt::print("{} round {}: {}\n", kind.name, round + 1, *failed);
        failures_ = true;
      }
    }
  }
}

}  // namespace velbrin::bench
