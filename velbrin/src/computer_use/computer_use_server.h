#pragma once

// `--computer-use-mcp`: serves the computer-use tools over standard input and output, one
// JSON-RPC message per line, until the input ends.

#include "computer_use/desktop.h"

namespace velbrin::computer_use {

// Serves `input` and answers on `output`; diagnostics go to standard error.
void serve_computer_use_mcp(DesktopOperations& desktop, int input, int output);
// The run mode: the X server's desktop on standard input and output.
int run_computer_use_mcp();

}  // namespace velbrin::computer_use
