#pragma once

// The task context handed to a run: the task's goal and a few short excerpts of the project's
// newest imported materials, bounded by the size of its JSON.

#include <filesystem>
#include <string_view>

#include "ledger/workspace_record.h"
#include "manager_records/context_records.h"
#include "manager_storage/execution_access.h"

namespace velbrin::manager {

inline constexpr std::size_t kSnippetLimit = 6;
inline constexpr std::size_t kExcerptBytes = 768;
inline constexpr std::uint64_t kTaskContextBytes = 6'144;

// The compact JSON length, or "too_large" when it cannot be written (a root path that is not UTF-8).
ExecutionResultOr<std::uint64_t> task_context_size(const TaskContext& context);

// Agent instruction files first (AGENTS.md, CLAUDE.md, MEMORY.md, README.md), then by path and id.
bool context_source_before(const SourceRecord& a, const SourceRecord& b);

// The caller holds the Manager's storage lock. Failures are "not_found", "too_large" or a project
// context wire text.
ExecutionResultOr<TaskContext> build_execution_context(const std::filesystem::path& registry_folder,
                                                       const WorkspaceSnapshot& manager,
                                                       std::string_view task_id);

}  // namespace velbrin::manager
