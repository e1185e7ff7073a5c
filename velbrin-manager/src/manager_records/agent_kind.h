#pragma once

#include <optional>
#include <string_view>

#include "manager_json/json_record.h"

namespace velbrin::manager {

// The coding agent a Manager record names in its "agent" member.
enum class ManagerAgentKind { ClaudeCode, Codex, OpenCode };
using AgentKind = ManagerAgentKind;

inline constexpr std::string_view kAgentKindNames[] = {"ClaudeCode", "Codex", "OpenCode"};

std::string_view agent_kind_name(ManagerAgentKind kind);
// "ClaudeCode", "Codex", "OpenCode" to 0, 1, 2; anything else is the unknown-variant error.
manager_json::ReadResult<std::size_t> agent_kind_variant_from_str(std::string_view name);

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::ManagerAgentKind);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

inline manager_json::ReadResult<ManagerAgentKind> read_agent_kind(manager_json::TextReader& reader) {
  return manager_json::Json<ManagerAgentKind>::read(reader);
}
inline manager_json::ReadResult<ManagerAgentKind> read_agent_kind_content(manager_json::Value& value) {
  return manager_json::Json<ManagerAgentKind>::read_content(value);
}
// Absent for the literal null, else the agent kind.
inline manager_json::ReadResult<std::optional<ManagerAgentKind>> read_optional_agent_kind(
    manager_json::TextReader& reader) {
  return manager_json::Json<std::optional<ManagerAgentKind>>::read(reader);
}

// The member "agent" holding the kind's name.
inline manager_json::WriteResult json_write_agent_kind(manager_json::JsonWriter& writer,
                                                       ManagerAgentKind kind) {
  if (auto r = writer.key("agent"); !r) return r;
  return manager_json::Json<ManagerAgentKind>::write(writer, kind);
}

}  // namespace velbrin::manager
