#pragma once

// Key-to-screen latency as a camera on the screen would see it: a key goes in through XTest and
// the clock runs until the pixels of the rows the echo touches change. Keys go one at a time,
// after the previous echo was drawn and a pause of their own; each key was typed once before the
// clock first runs, so that no glyph is drawn for the first time while it does.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pane_round.h"
#include "terminal_rig.h"

namespace velbrin::bench {

// One terminal's turn: `keys` keys typed into an echoing program (raw mode, so the echo is the
// program's own) in each pane in turn. Appends the latencies in milliseconds to the pane's entry
// of `latencies` (panes in the order they started); a line saying what went wrong on failure.
std::optional<std::string> measure_key_to_screen(const TerminalKind& kind, const std::string& server,
                                                 const std::filesystem::path& folder, int keys, Panes panes,
                                                 std::vector<std::vector<double>>& latencies);

}  // namespace velbrin::bench
