#pragma once

// The entries of the run modes other than the GUI.

#include "cli/command_line.h"

namespace velbrin::cli {

inline constexpr int kArgumentErrorExitCode = 2;
inline constexpr int kUnavailableExitCode = 1;

// Runs a non-GUI mode and returns the process exit code.
int run_mode_entry(const RunMode& mode);

// Selects the isolated root of an isolated GUI: its line on success, the error line otherwise.
// Returns false when the GUI must not start (exit code 2).
bool select_isolated_gui_root(const std::string& root);

}  // namespace velbrin::cli
