#pragma once

// Readers of Codex rollout text (one JSON record per line): where a thread comes from, the
// current task and last tool action, token use, model and effort, a sub-agent's status and the
// prompt history. Pure functions of text; malformed lines are skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project_view/prompt_entry.h"
#include "project_view/session_activity.h"

namespace velbrin::project_view {

struct CodexThreadSpawn {
  std::string parent_thread_id;  // never empty
  std::uint32_t depth = 1;
  std::optional<std::string> agent_path;
  std::optional<std::string> agent_nickname;
  std::optional<std::string> agent_role;
  friend bool operator==(const CodexThreadSpawn&, const CodexThreadSpawn&) = default;
};

struct CodexThreadOrigin {
  std::optional<std::string> thread_source;  // "subagent" for a sub-agent thread
  std::optional<CodexThreadSpawn> spawn;
  friend bool operator==(const CodexThreadOrigin&, const CodexThreadOrigin&) = default;
};

struct CodexTokenUsage {
  std::uint64_t used_tokens = 0;
  std::uint64_t context_window = 0;  // never 0
  friend bool operator==(const CodexTokenUsage&, const CodexTokenUsage&) = default;
};

struct CodexThreadSettings {
  std::optional<std::string> model;
  std::optional<std::string> effort;
  friend bool operator==(const CodexThreadSettings&, const CodexThreadSettings&) = default;
};

// The raw (still escaped) value of the first compact string member named `key`.
std::optional<std::string> json_raw_string_field(std::string_view text, std::string_view key);
// \n, \r, \t, \" and \/ decoded; any other escaped character kept without its backslash.
std::string decode_json_escapes(std::string_view text);

CodexThreadOrigin read_codex_thread_origin(std::string_view line);

std::optional<std::string> first_codex_user_message(std::string_view text);
std::optional<std::string> last_codex_user_message(std::string_view text);
// A user prompt in either the event form or the message-item form.
std::optional<std::string> codex_line_user_prompt(std::string_view line);

// "Run · make", "Plan · step", or the tool's name with its first string argument.
std::optional<std::string> last_codex_tool_action(std::string_view text);
std::optional<CodexTokenUsage> codex_token_usage_in_text(std::string_view text);
std::optional<CodexThreadSettings> codex_thread_settings_in_text(std::string_view text);
// The status of a sub-agent thread from its own rollout; none without spawn facts.
std::optional<AgentThreadStatus> codex_thread_status_from_text(std::string_view text);

std::vector<PromptEntry> codex_prompt_history(std::string_view text, bool keep_slash_commands);

}  // namespace velbrin::project_view
