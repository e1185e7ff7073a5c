#pragma once

// The instruction pasted into a Codex session to migrate a project's Claude Code memory into
// Codex's own memory.

#include <string>

namespace velbrin::agents {

struct MemoryMigrationScope {
  std::string project_path;
  std::string archive_path;  // the folder of the imported Claude memory files, on this machine
  bool agents_rules = false;
  bool memory_index = false;
  bool archived_memory = false;
  bool workflows = false;
  bool hooks_and_gates = false;
  bool prompt_history = false;
  bool dry_run = false;
  bool ssh_target = false;  // the session runs on an SSH host, which cannot read the archive
};

// One line per chosen section, joined by line feeds, no line feed at the end.
std::string codex_memory_migration_prompt(const MemoryMigrationScope& scope);

}  // namespace velbrin::agents
