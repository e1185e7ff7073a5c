#pragma once

// The Manager the Manager benchmarks work on: one project, a journal of planned decisions, written
// where a registry finds it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ledger/decision.h"
#include "ledger/workspace_record.h"

namespace velbrin::manager::bench {

// Decision n of the journal: by default it creates task n.
using JournalEntry = std::function<std::vector<Change>(std::size_t n)>;
std::vector<Change> create_task(std::size_t n);

struct BenchManager {
  std::filesystem::path root;       // the registry
  std::filesystem::path workspace;  // the Manager's folder
  WorkspaceSnapshot record;
};

// Creates registry and workspace folders below `base` and writes a Manager whose journal holds
// `decisions` entries; aborts on any failure (a benchmark has nobody to report to).
BenchManager place_bench_manager(const std::filesystem::path& base, std::size_t decisions,
                                 const JournalEntry& entry = create_task);

// 34 distinct read queries of tasks pages of 16 (more than a reader keeps answers for): the first
// page and the pages after each of the first 16 tasks, each with and without the project filter.
// `record` must hold at least 32 tasks.
std::vector<std::string> distinct_task_pages(const WorkspaceSnapshot& record);

}  // namespace velbrin::manager::bench
