#pragma once

// What a running Claude Code session is doing, read from its transcript: the task, the last
// tool action, launched sub-agents and their states, model, turn state and generated title.
// The text readers also serve transcript tails printed by a remote host.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project_view/agent_failure.h"
#include "project_view/json_members.h"
#include "project_view/session_activity.h"

namespace velbrin::project_view {

class TailWindows;

struct ClaudeTaskBatch {
  std::vector<std::string> agents;  // sub-agent types, "Agent" when none is named
  std::optional<std::string> task;  // only when exactly one sub-agent was launched
  friend bool operator==(const ClaudeTaskBatch&, const ClaudeTaskBatch&) = default;
};

struct ClaudeTurnState {
  std::uint64_t last_activity_ms = 0;  // 0 when no line has a time
  std::optional<AgentFailureClass> failure;
  friend bool operator==(const ClaudeTurnState&, const ClaudeTurnState&) = default;
};

// Task from the last (else first) prompt; action, batch and sub-agents from the last 64 KiB.
// None when neither a task nor an action is found.
std::optional<SessionActivity> read_claude_transcript(const std::filesystem::path& transcript);

// "Name · detail" of the last tool use.
std::optional<std::string> claude_current_action(std::string_view text);
// The values that are objects whose "name" member is exactly the string "Task", in order.
std::vector<const Json*> select_task_tool_uses(const std::vector<const Json*>& values);
// The sub-agents of the latest tool-use message when its last tool use is "Task".
std::optional<ClaudeTaskBatch> claude_task_batch(std::string_view text);
// The sub-agents of the latest launch and whether each has returned.
std::vector<AgentThreadStatus> claude_thread_statuses(std::string_view text);

// The model of the last line naming one (not "<synthetic>").
std::optional<std::string> claude_last_model_in_text(std::string_view text);
std::optional<std::string> claude_tail_model(const std::filesystem::path& transcript);
std::optional<std::string> claude_tail_model(TailWindows& transcript);

ClaudeTurnState claude_turn_state(std::string_view text);
std::optional<ClaudeTurnState> claude_tail_turn_state(const std::filesystem::path& transcript);

// The last non-empty generated title.
std::optional<std::string> claude_ai_title(std::string_view text);
std::optional<std::string> claude_tail_ai_title(const std::filesystem::path& transcript);
std::optional<std::string> claude_tail_ai_title(TailWindows& transcript);

}  // namespace velbrin::project_view
