#include "remote/claude_project_folder.h"

#include <fmt/format.h>

#include <optional>

#include "project_view/claude_code/claude_store.h"
#include "remote/shell_quote.h"

namespace velbrin::remote {
namespace {

std::string projects_path(const std::string& folder_name) {
  return "\"$HOME/.claude/projects/" + shell_escape_double_quoted(folder_name) + "\"";
}

// A cut folder name ends in a hash of the path; the folder is the one with the cut name's prefix
// whose transcripts were recorded in working_dir.
std::string cut_folder_search(std::string_view working_dir, std::string_view name) {
  const std::optional<std::string> prefix = project_view::claude_cut_folder_prefix(working_dir);
  if (!prefix) return "";
  return fmt::format(
      " for d in \"$HOME/.claude/projects/{}\"[0-9A-Za-z]*; do for f in \"$d\"/*.jsonl; do "
      "head -n {} \"$f\" 2>/dev/null | grep -qF -e {} && {{ {}=$d; break 2; }}; done; done;",
      shell_escape_double_quoted(*prefix), project_view::kClaudeCwdLines,
      shell_quote(project_view::claude_recorded_cwd_text(working_dir)), name);
}

}  // namespace

std::string claude_project_folder_assignment(std::string_view working_dir, std::string_view name) {
  const std::string current = project_view::claude_project_dir_name(working_dir);
  const std::string older = project_view::claude_older_project_dir_name(working_dir);
  std::string script = fmt::format("{}={};", name, projects_path(current));
  if (older != current) {
    script += fmt::format(" [ -d \"${0}\" ] || [ ! -d {1} ] || {0}={1};", name, projects_path(older));
  }
  return script + cut_folder_search(working_dir, name);
}

}  // namespace velbrin::remote
