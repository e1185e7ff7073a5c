#pragma once

// What one status poll learnt about an agent session on an SSH host. Every field but the key is
// optional: a poll leaves absent what it could not see, so the merge keeps the older value.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "helper_wire/wire_records.h"
#include "project_view/agent_failure.h"
#include "project_view/claude_code/claude_transcript.h"
#include "project_view/session_activity.h"

namespace velbrin::remote {

enum class AgentActivity { Busy, Waiting, Idle };

struct RemoteSessionStatus {
  std::uint64_t key = 0;
  std::optional<std::uint64_t> updated_at_ms;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> tokens;  // used, context window
  std::optional<std::string> session_id;
  std::optional<std::string> session_name;
  std::optional<std::string> last_prompt;
  std::optional<std::string> last_action;
  std::optional<std::string> title;
  std::optional<helper_wire::GitInfoWire> git;
  std::optional<std::string> model;
  std::optional<std::string> effort;
  std::optional<project_view::ClaudeTaskBatch> task;
  std::optional<std::vector<project_view::AgentThreadStatus>> subagents;
  std::optional<project_view::AgentFailureClass> turn_state;
  std::optional<AgentActivity> activity;
  friend bool operator==(const RemoteSessionStatus&, const RemoteSessionStatus&) = default;
};

}  // namespace velbrin::remote
