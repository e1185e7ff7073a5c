#pragma once

// What an agent session's input has said so far: the line being typed, and the task title
// settled from the lines sent with Enter and the prompts the agent reports.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velbrin::agent_state {

// Follows the bytes written to one agent session across writes.
struct TypedInputState {
  std::string line;  // UTF-8, typed since the last Enter
  bool in_paste = false;
  // The start of an escape sequence or of a UTF-8 character that a write cut off.
  std::string partial;
  char16_t high_surrogate = 0;  // the first half of a character sent as two key records
  friend bool operator==(const TypedInputState&, const TypedInputState&) = default;
};

// The line typed into a Codex session since its last submission, followed to notice a command
// that starts a new conversation.
struct CodexLineTracker {
  std::string line;
  bool in_paste = false;
  friend bool operator==(const CodexLineTracker&, const CodexLineTracker&) = default;
};

struct PromptTitleState {
  std::optional<std::string> candidate;  // reported once, not yet confirmed
  std::uint64_t candidate_sequence = 0;
  std::optional<std::string> shown;    // the settled title
  std::optional<std::string> pending;  // typed with Enter, waiting for the agent to confirm it
  std::int64_t pending_stamp = 0;      // 100 ns units since 1601
  bool pending_set = false;
  std::vector<std::string> history;  // oldest first
  // The shown and candidate texts the last Enter replaced: while the agent still reports one of
  // them it has not taken the new line yet.
  std::vector<std::string> superseded;
  friend bool operator==(const PromptTitleState&, const PromptTitleState&) = default;
};

}  // namespace velbrin::agent_state
