/*
 * Runs a prompt-gathering script on the SSH host and turns its output into prompt entries. Both
 * remote functions take the same path: run the script, decode its bytes as UTF-8 with replacement
 * of what is invalid, then parse. Codex output is first split into one section per session file,
 * while Claude output goes to its parser whole.
 */
#include "remote/prompt_history.h"

#include "base/utf8.h"
#include "project_view/claude_code/claude_settings.h"
#include "project_view/codex/codex_rollout.h"
#include "project_view/codex/codex_store.h"
#include "remote/status_script.h"

namespace velbrin::remote {

std::vector<project_view::PromptEntry> codex_prompts_from_output(std::string_view output,
                                                                 bool include_slash_commands) {
  std::vector<project_view::PromptEntry> prompts;
  // The script lists the newest file first; the history reads oldest first.
  const std::vector<TxfileSection> sections = parse_txfile_sections(output);
  // Only the order of the files is reversed. Prompts inside a section stay as codex_prompt_history
  // returned them, so sections C, B, A give the prompts of A, then of B, then of C.
  for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
    auto session_id = project_view::rollout_id_from_file_name(section->name);
    for (auto& prompt : project_view::codex_prompt_history(section->content, include_slash_commands)) {
      prompt.session_id = session_id;
      prompts.push_back(std::move(prompt));
    }
  }
  return prompts;
}

std::vector<project_view::PromptEntry> remote_codex_prompt_history(const std::string& destination,
                                                                   std::optional<std::uint16_t> port,
                                                                   const std::string& project_folder,
                                                                   bool include_slash_commands,
                                                                   std::chrono::seconds timeout) {
  auto output = run_ssh_script(destination, port, codex_prompt_script(project_folder), timeout);
  // An empty list stands for a failed run as well as for a project without prompts, and the caller
  // cannot tell the two apart.
  if (!output) return {};
  return codex_prompts_from_output(utf8_lossy(output->stdout_bytes), include_slash_commands);
}

std::vector<project_view::PromptEntry> remote_claude_prompt_history(const std::string& destination,
                                                                    std::optional<std::uint16_t> port,
                                                                    const std::string& project_folder,
                                                                    bool include_slash_commands,
                                                                    std::chrono::seconds timeout) {
  auto output = run_ssh_script(destination, port, claude_prompt_script(project_folder), timeout);
  if (!output) return {};
  return project_view::claude_prompt_history(utf8_lossy(output->stdout_bytes), project_folder,
                                             include_slash_commands);
}

}  // namespace velbrin::remote
