/*
 * Builds the scripts that print Claude Code and Codex prompt history on a remote host, and turns
 * their output into prompt entries. The Claude output is plain history lines and goes straight to
 * its reader. The Codex output holds several files, so it is first split at the markers the script
 * echoes, and each file's name supplies the session id for its entries.
 */
#include "remote_history/remote_prompt_history.h"

#include "base/utf8.h"
#include "project_view/claude_code/claude_settings.h"
#include "project_view/codex/codex_rollout.h"
#include "project_view/codex/codex_store.h"
#include "remote/shell_quote.h"

namespace velbrin::remote_history {

std::string remote_claude_history_script(std::string_view project_path) {
  // The path is searched together with its key and closing quote, so "/srv/app" does not match
  // "/srv/app2".
  const std::string search = "\"project\":\"" + std::string(project_path) + "\"";
  return "grep -F -- \"" + remote::shell_escape_double_quoted(search) +
         "\" ~/.claude/history.jsonl 2>/dev/null";
}

std::string remote_codex_history_script(std::string_view project_path) {
  const std::string cwd = remote::shell_escape_double_quoted("\"cwd\":\"" + std::string(project_path) + "\"");
  // Only the first 4096 bytes of a rollout are searched for the folder, which spares reading whole
  // files that belong to other projects. The bare echo after each file keeps the next marker at
  // the start of a line.
  return "CDIR=\"${CODEX_HOME:-$HOME/.codex}\"; \\\n"
         "for f in $(ls -1t \"$CDIR\"/sessions/*/*/*/*.jsonl 2>/dev/null | head -40); do \\\n"
         "  if head -c 4096 \"$f\" | grep -qF -- \"" +
         cwd +
         "\"; then \\\n"
         "    echo \"" +
         std::string(kTxFileMarker) +
         "$(basename \"$f\")===\"; \\\n"
         "    grep -h '\"type\":\"user_message\"' \"$f\" 2>/dev/null; \\\n"
         "    echo; \\\n"
         "  fi; done";
}

std::vector<std::pair<std::string, std::string>> split_txfile_sections(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> sections;
  std::size_t at = text.find(kTxFileMarker);
  while (at != std::string_view::npos) {
    const std::size_t begin = at + kTxFileMarker.size();
    const std::size_t next = text.find(kTxFileMarker, begin);
    const std::string_view piece =
        text.substr(begin, next == std::string_view::npos ? std::string_view::npos : next - begin);
    const std::size_t newline = piece.find('\n');
    // The ends_with check guarantees at least three characters, so newline - 3 can't wrap around.
    if (newline != std::string_view::npos && piece.substr(0, newline).ends_with("===")) {
      sections.emplace_back(std::string(piece.substr(0, newline - 3)),
                            std::string(piece.substr(newline + 1)));
    }
    at = next;
  }
  return sections;
}

std::vector<project_view::PromptEntry> remote_claude_history_from_output(std::string_view output,
                                                                         std::string_view project_path,
                                                                         bool keep_slash_commands) {
  return project_view::claude_prompt_history(utf8_lossy(output), project_path, keep_slash_commands);
}

std::vector<project_view::PromptEntry> remote_codex_history_from_output(std::string_view output,
                                                                        bool keep_slash_commands) {
  // The decoded text is a temporary that is gone after this statement, so the sections have to own
  // their strings.
  const auto sections = split_txfile_sections(utf8_lossy(output));
  std::vector<project_view::PromptEntry> entries;
  // The script lists files newest first, hence the walk from the back.
  for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
    // If the file name yields no id, the entries are kept without one.
    const std::optional<std::string> id = project_view::rollout_id_from_file_name(section->first);
    for (project_view::PromptEntry& entry :
         project_view::codex_prompt_history(section->second, keep_slash_commands)) {
      entry.session_id = id;
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

}  // namespace velbrin::remote_history
