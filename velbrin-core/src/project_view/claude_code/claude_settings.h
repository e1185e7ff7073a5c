#pragma once

// Claude Code's settings and user state: the reasoning effort the user chose, and the model the
// user spent the most tokens on in a project.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project_view/prompt_entry.h"

namespace velbrin::project_view {

// "effortLevel" of a settings text, found by text search (white space allowed around ":").
std::optional<std::string> settings_effort_level(std::string_view settings_text);
// settings_effort_level of ~/.claude/settings.json under the profile folder.
std::optional<std::string> claude_effort_level(const std::optional<std::filesystem::path>& profile_dir);

// From the text of ~/.claude.json: the project's model with the most tokens, haiku models left
// out, a model with its context size in the name preferred when within about ten per cent.
std::optional<std::string> claude_project_model(std::string_view state_text, std::string_view project_path);

// The project's prompts of a history.jsonl text, in file order, texts trimmed and whole.
std::vector<PromptEntry> claude_prompt_history(std::string_view history_text, std::string_view project_path,
                                               bool keep_slash_commands);

}  // namespace velbrin::project_view
