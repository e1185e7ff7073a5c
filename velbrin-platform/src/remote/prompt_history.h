#pragma once

// The prompt history of a project's Codex and Claude Code sessions on an SSH host, gathered by
// one status script each; empty on any failure.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project_view/prompt_entry.h"

namespace velbrin::remote {

// From the Codex script's output: each section's prompts, the oldest of the listed files first,
// carrying the session id of the section's file name.
std::vector<project_view::PromptEntry> codex_prompts_from_output(std::string_view output,
                                                                 bool include_slash_commands);

std::vector<project_view::PromptEntry> remote_codex_prompt_history(const std::string& destination,
                                                                   std::optional<std::uint16_t> port,
                                                                   const std::string& project_folder,
                                                                   bool include_slash_commands,
                                                                   std::chrono::seconds timeout);
std::vector<project_view::PromptEntry> remote_claude_prompt_history(const std::string& destination,
                                                                    std::optional<std::uint16_t> port,
                                                                    const std::string& project_folder,
                                                                    bool include_slash_commands,
                                                                    std::chrono::seconds timeout);

}  // namespace velbrin::remote
