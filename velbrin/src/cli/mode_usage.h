#pragma once

// How each run mode with arguments is called, in one place: its argument error gives the usage as
// `lead` and `form`, and `velbrin --help` shows the form with what the mode does.

#include <string_view>

namespace velbrin::cli {

struct ModeUsage {
  std::string_view lead;     // what the error says before the form
  std::string_view form;     // the mode's arguments
  std::string_view summary;  // what the mode does
};

inline constexpr ModeUsage kIsolatedUsage{
    "expected only ", "--isolated-gui-root <new absolute directory>",
    "Opens the main window rooted in a fresh folder, which it creates; it starts no terminals."};
inline constexpr ModeUsage kManagerMcpUsage{
    "expected exactly one of ",
    "--manager-read-mcp or --manager-planning-mcp, with --manager-registry <absolute existing directory> "
    "--manager-id <Manager ID>",
    "Serves a Manager's read or planning tools over standard input and output."};
inline constexpr ModeUsage kCollectionUsage{
    "expected ",
    "--manager-collect-receipts --manager-registry <absolute existing directory> --manager-id <Manager ID> "
    "--manager-run-id <original Run ID>",
    "Collects the receipts of a Manager's run."};
inline constexpr ModeUsage kBridgeMcpUsage{
    "expected ",
    "--agent-bridge-mcp <broker-url> or --agent-bridge-mcp --broker-url <broker-url> (use "
    "--agent-bridge-loopback only for a loopback ws:// Broker)",
    "Serves the agent bridge's tools over standard input and output."};
inline constexpr ModeUsage kExecutorUsage{
    "expected ",
    "--agent-bridge-executor <invite|-> [--agent-bridge-workspace <absolute directory> | "
    "--agent-bridge-ssh-policy <absolute JSON file>] --agent-bridge-command-policy <absolute JSON file> (use "
    "--agent-bridge-loopback only for a loopback ws:// Broker)",
    "Runs the agent bridge's executor for an invite (- reads it from standard input); it needs "
    "--agent-bridge-workspace, --agent-bridge-ssh-policy or both, and "
    "--agent-bridge-file-policy <absolute JSON file> adds a file policy."};

}  // namespace velbrin::cli
