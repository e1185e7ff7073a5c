#pragma once

// The installed executable of Claude Code or Codex that an interactive Manager task starts, and
// which of the two a Manager execution uses.

#include <string>
#include <variant>

#include "agent_launch/host_lookup.h"
#include "base/expected.h"
#include "base/io_error.h"
#include "project_view/agent_kind.h"

namespace velbrin::agent_launch {

inline constexpr std::string_view kOpenCodeNotIntegrated = "OpenCode command execution is not integrated";
inline constexpr std::string_view kNativeAgentUnavailable = "native Agent executable is unavailable";

// A fixed message, or the error of resolving the found file's final path.
using LocateError = std::variant<std::string, IoError>;

// The canonical path of the agent's executable: in each PATH folder, then ~/.local/bin, the
// program itself and, for Codex, the binary inside its npm package folders.
expected<std::string, LocateError> locate_agent_executable(
    project_view::AgentKind kind, const HostEnvironment& host = HostEnvironment::current());

// Claude Code when installed, else Codex when installed, else the default.
project_view::AgentKind pick_native_agent(project_view::AgentKind fallback,
                                          const HostEnvironment& host = HostEnvironment::current());

}  // namespace velbrin::agent_launch
