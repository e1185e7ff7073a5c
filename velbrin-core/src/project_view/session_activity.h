#pragma once

// What a status reader knows of a session's current work; the Claude Code, Codex and OpenCode
// readers fill the same record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velbrin::project_view {

enum class AgentThreadState { Running, Completed, Aborted };

// One sub-agent shown under a session.
struct AgentThreadStatus {
  std::optional<std::int64_t> started_at_ms;
  std::optional<std::int64_t> updated_at_ms;
  std::string id;
  std::string name;
  std::optional<std::string> role;
  std::optional<std::string> task;
  std::optional<std::string> action;
  std::uint32_t depth = 0;
  AgentThreadState state = AgentThreadState::Running;
  friend bool operator==(const AgentThreadStatus&, const AgentThreadStatus&) = default;
};

struct SessionActivity {
  std::vector<AgentThreadStatus> subagents;
  std::optional<std::string> summary;
  std::optional<std::string> task;
  std::optional<std::string> action;
  std::optional<std::vector<std::string>> launched_agents;
  std::optional<std::string> launched_task;
  friend bool operator==(const SessionActivity&, const SessionActivity&) = default;
};

}  // namespace velbrin::project_view
