#pragma once

// What `velbrin --help` prints: the run modes and their options, one mode a paragraph.

#include <string_view>

namespace velbrin::cli {

inline constexpr std::string_view kUsageText =
    "Usage: velbrin [option...]\n"
    "\n"
    "Without options, opens the main window.\n"
    "\n"
    "  --isolated-gui-root <new absolute directory>\n"
    "      Opens the main window rooted in a fresh folder, which it creates; it starts no terminals.\n"
    "  --manager-read-mcp | --manager-planning-mcp\n"
    "    --manager-registry <absolute existing directory> --manager-id <Manager ID>\n"
    "      Serves a Manager's read or planning tools over standard input and output.\n"
    "  --manager-collect-receipts --manager-registry <absolute existing directory>\n"
    "    --manager-id <Manager ID> --manager-run-id <original Run ID>\n"
    "      Collects the receipts of a Manager's run.\n"
    "  --manager-session-probe\n"
    "      Runs programs on pseudo-terminals of its own, driven by one JSON request a line.\n"
    "  --agent-bridge-mcp <broker-url> [--agent-bridge-loopback]\n"
    "      Serves the agent bridge's tools over standard input and output.\n"
    "  --agent-bridge-executor <invite|->\n"
    "    [--agent-bridge-workspace <absolute directory> | --agent-bridge-ssh-policy <absolute JSON file>]\n"
    "    --agent-bridge-command-policy <absolute JSON file> [--agent-bridge-file-policy <absolute JSON "
    "file>]\n"
    "    [--agent-bridge-loopback]\n"
    "      Runs the agent bridge's executor for an invite (- reads it from standard input).\n"
    "  --agent-bridge-attach\n"
    "      Relays an agent's standard input and output to the running window's agent bridge.\n"
    "  --computer-use-mcp\n"
    "      Serves the computer-use tools over standard input and output.\n"
    "  --help\n"
    "      Prints this text.\n"
    "  --version\n"
    "      Prints the version.\n"
    "\n"
    "A bad command line of a mode writes one line to standard error and exits with code 2.\n";

}  // namespace velbrin::cli
