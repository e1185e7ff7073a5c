#pragma once

// What the user typed, from one Codex rollout record body, in either of the forms Codex writes:
// the older event ("user_message" with its "message") or the current one (a completed
// "UserMessage" item with its text parts).

#include <optional>
#include <string>

#include "project_view/json_members.h"

namespace velbrin::project_view {

enum class CodexInputForm { event, item };

struct CodexUserInput {
  std::string text;  // untrimmed
  CodexInputForm form;
  friend bool operator==(const CodexUserInput&, const CodexUserInput&) = default;
};

std::optional<CodexUserInput> codex_user_input(const Json& body);

// A message's text: a string "content", else its first text part, else a string "text".
std::optional<std::string> codex_message_text(const Json& message);

}  // namespace velbrin::project_view
