#include "remote/claude_project_folder.h"

#include <fmt/format.h>

#include "project_view/claude_code/claude_store.h"
#include "remote/shell_quote.h"

namespace velbrin::remote {
namespace {

std::string projects_path(const std::string& folder_name) {
  return "\"$HOME/.claude/projects/" + shell_escape_double_quoted(folder_name) + "\"";
}

}  // namespace

std::string claude_project_folder_assignment(std::string_view working_dir, std::string_view name) {
  const std::string current = project_view::claude_project_dir_name(working_dir);
  const std::string older = project_view::claude_older_project_dir_name(working_dir);
  std::string script = fmt::format("{}={};", name, projects_path(current));
  if (older == current) return script;
  return script + fmt::format(" [ -d \"${0}\" ] || [ ! -d {1} ] || {0}={1};", name, projects_path(older));
}

}  // namespace velbrin::remote
