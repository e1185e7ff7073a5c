#pragma once

// The prompt histories of Claude Code and Codex on an SSH host: the shell scripts that print
// them and the readers of what they print. Running a script over SSH is the caller's part.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "project_view/prompt_entry.h"

namespace velbrin::remote_history {

inline constexpr std::string_view kTxFileMarker = "===VELBRIN-TXFILE:";

// The lines of ~/.claude/history.jsonl that name the project.
std::string remote_claude_history_script(std::string_view project_path);
// The user messages of the 40 newest rollouts whose head names the project, each file after a
// marker line "===VELBRIN-TXFILE:<name>===".
std::string remote_codex_history_script(std::string_view project_path);

// (file name, content) for every marker whose line ends with "==="; text before the first
// marker is ignored.
std::vector<std::pair<std::string, std::string>> split_txfile_sections(std::string_view text);

std::vector<project_view::PromptEntry> remote_claude_history_from_output(std::string_view output,
                                                                         std::string_view project_path,
                                                                         bool keep_slash_commands);
// The sections from the last to the first (the oldest rollout first), each entry carrying the
// session id of its file name.
std::vector<project_view::PromptEntry> remote_codex_history_from_output(std::string_view output,
                                                                        bool keep_slash_commands);

}  // namespace velbrin::remote_history
