#pragma once

// The coding agents whose own session stores the workspace reads, in the order their stores
// are asked for a project's sessions.

#include <array>
#include <optional>
#include <string_view>

namespace velbrin::project_view {

enum class AgentKind { ClaudeCode, Codex, OpenCode };

inline constexpr std::array<AgentKind, 3> kAgentKinds = {AgentKind::ClaudeCode, AgentKind::Codex,
                                                         AgentKind::OpenCode};

// "Claude Code", "Codex", "OpenCode".
std::string_view agent_display_name(AgentKind kind);

// The remote helper protocol's tag: "claude_code", "codex", "open_code".
std::string_view agent_tag(AgentKind kind);
std::optional<AgentKind> agent_kind_from_tag(std::string_view tag);

// The agent's command-line program: "claude", "codex", "opencode".
std::string_view agent_program(AgentKind kind);

}  // namespace velbrin::project_view
