#pragma once

// The computer-use MCP server: JSON-RPC lines on the input, one reply line per answered request,
// diagnostics on the error stream. Holds no state between requests.

#include <iosfwd>

#include "computer_use/desktop_operations.h"

namespace velbrin::computer_use {

// Serves until the input ends, a read fails or the output cannot be written.
void serve_computer_use_mcp(std::istream& in, std::ostream& out, std::ostream& diagnostics,
                            DesktopOperations& desktop);

// The run mode: standard input and output against the X display; the exit code (always 0).
int run_computer_use_mcp();

}  // namespace velbrin::computer_use
