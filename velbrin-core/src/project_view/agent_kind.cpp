/*
 * Keeps the three fixed names of each agent kind in one table, read by index from kind to name and
 * by search from tag to kind.
 */
#include "project_view/agent_kind.h"

namespace velbrin::project_view {
namespace {

struct AgentNames {
  AgentKind kind;
  std::string_view display;
  std::string_view tag;
  std::string_view program;
};

// Rows must stay in the order of the AgentKind enumerators, since names_of uses the enum value as
// the index.
constexpr AgentNames kNames[] = {
    {AgentKind::ClaudeCode, "Claude Code", "claude_code", "claude"},
    {AgentKind::Codex, "Codex", "codex", "codex"},
    {AgentKind::OpenCode, "OpenCode", "open_code", "opencode"},
};

const AgentNames& names_of(AgentKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view agent_display_name(AgentKind kind) { return names_of(kind).display; }
std::string_view agent_tag(AgentKind kind) { return names_of(kind).tag; }
std::string_view agent_program(AgentKind kind) { return names_of(kind).program; }

std::optional<AgentKind> agent_kind_from_tag(std::string_view tag) {
  for (const AgentNames& names : kNames) {
    if (names.tag == tag) return names.kind;
  }
  return std::nullopt;
}

}  // namespace velbrin::project_view
