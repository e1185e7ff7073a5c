#pragma once

// Whether a terminal's resident memory stays where it started: one tab with an idle shell, then
// after the shell printed many lines, then (Velbrin) with the first of many splits open and after
// they were all opened and closed again, each figure taken once the terminal settled.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "terminal_rig.h"
#include "testing/resident_parts.h"

namespace velbrin::bench {

struct MemoryCost {
  double one_tab_megabytes = 0;
  double after_lines_megabytes = 0;
  // None for a peer: splits are Velbrin's own keys.
  std::optional<double> after_splits_megabytes;
  // While the first split is open: what a live split costs over the one pane after its lines.
  std::optional<double> open_split_megabytes;
  testing_support::ResidentParts one_tab_parts;
  testing_support::ResidentParts last_parts;  // after the lines, or after the splits
};

// One terminal's turn: `lines` lines of coloured text, then `splits` splits opened and closed one
// after the other; a line saying what went wrong on failure.
std::variant<MemoryCost, std::string> measure_memory(const TerminalKind& kind, const std::string& server,
                                                     const std::filesystem::path& folder, int lines,
                                                     int splits);

// "heaps +3.1, stacks +0.0, ...": the megabytes each part gained from one tab to the last figure.
std::string resident_gain_text(const MemoryCost& cost);

}  // namespace velbrin::bench
