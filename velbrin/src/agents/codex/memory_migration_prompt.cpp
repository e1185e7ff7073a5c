#include "agents/codex/memory_migration_prompt.h"

#include <vector>

#include <fmt/format.h>

namespace velbrin::agents {

std::string codex_memory_migration_prompt(const MemoryMigrationScope& scope) {
  std::vector<std::string> lines{
      "Inspect this project and migrate relevant Claude Code memory into Codex-native memory.",
      "Project path: " + scope.project_path,
      "",
      "Scope selected for this migration:",
  };
  if (scope.agents_rules)
    lines.emplace_back(
        "- AGENTS.md rules: inspect existing agent instructions and preserve required rules for Codex.");
  if (scope.memory_index)
    lines.emplace_back(
        "- docs/codex-memory/MEMORY.md historical project memory index: fold relevant entries into Codex "
        "memory "
        "references.");
  if (scope.archived_memory && !scope.ssh_target)
    lines.push_back(fmt::format("- archived imported Claude memory: read relevant local files under {}.",
                                scope.archive_path));
  if (scope.archived_memory && scope.ssh_target) {
    lines.push_back(
        fmt::format("- archived imported Claude memory: use relevant local files under {} only after the "
                    "user provides or "
                    "pastes the needed excerpts.",
                    scope.archive_path));
    lines.emplace_back(
        "  For this SSH target, that imported Claude memory is local-only; do not try to read that path on "
        "the "
        "remote host.");
  }
  if (scope.workflows)
    lines.emplace_back(
        "- workflows: identify reusable Claude workflows and propose Codex skills for the ones worth "
        "preserving.");
  if (scope.hooks_and_gates)
    lines.emplace_back(
        "- hooks and gates: convert them into Codex-native checks where possible, or document manual steps "
        "when "
        "not possible.");
  if (scope.prompt_history)
    lines.emplace_back(
        "- prompt history: extract common recurring prompts and suggest Codex-friendly reusable prompts or "
        "skills.");
  if (!(scope.agents_rules || scope.memory_index || scope.archived_memory || scope.workflows ||
        scope.hooks_and_gates || scope.prompt_history))
    lines.emplace_back(
        "- No optional memory sections are selected; inspect the project and report that there is no "
        "selected "
        "migration scope.");
  lines.emplace_back("");
  lines.emplace_back(scope.dry_run
                         ? "Start with a dry run: inspect sources, summarize proposed changes, and wait for "
                           "review before applying edits."
                         : "Apply the selected migration directly, keeping changes focused and documenting "
                           "any skipped source.");
  lines.emplace_back("Keep the migration operational and concise; do not perform unrelated cleanup.");
  return fmt::format("{}", fmt::join(lines, "\n"));
}

}  // namespace velbrin::agents
