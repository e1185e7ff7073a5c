#include "manager_support/bench_manager.h"

#include <cstdlib>
#include <string>

#include "manager_storage/manager_files.h"
#include "manager_storage/registry_entry.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager::bench {

std::vector<Change> create_task(std::size_t n) {
  return {change::CreateTask{"task-" + std::to_string(n), std::nullopt, "project",
                             TaskSpec{"Objective of the task", "src/ only", "tests pass"}}};
}

BenchManager place_bench_manager(const std::filesystem::path& base, std::size_t decisions,
                                 const JournalEntry& entry) {
  std::filesystem::create_directories(base / "registry");
  std::filesystem::create_directories(base / "work" / ".velbrin");
  const auto root = std::filesystem::canonical(base / "registry");
  const auto workspace = std::filesystem::canonical(base / "work");
  CreationReceipt receipt{
      "request-bench",
      CreationRequestSummary{CreationSettings{"Bench", workspace, ManagerAgentKind::Codex}, {}}, workspace,
      std::nullopt, 0};
  auto record = build_manager_record("manager-bench", receipt, nullptr);
  if (!record) std::abort();
  record->revision = 1;
  record->projects = {{"project", ManagerProject{}}};
  for (std::size_t n = 0; n < decisions; ++n) {
    DecisionRequest decision{"event-" + std::to_string(n), "operation-" + std::to_string(n), n, "planned",
                             entry(n)};
    if (!commit_decision(*record, 1, std::move(decision))) std::abort();
  }
  const HomeAnchor anchor{HomeLocation{1, record->id, root, workspace}, *record->creation_receipt};
  if (!write_manager_registration_file(manager_registration_path(workspace), anchor) ||
      !write_manager_record(manager_record_path(workspace), *record, WriteMode::create_new) ||
      !write_registry_index(registry_entry_path(anchor.location), anchor.location))
    std::abort();
  return {root, workspace, std::move(*record)};
}

std::vector<std::string> distinct_task_pages(const WorkspaceSnapshot& record) {
  const std::string revision = std::to_string(record.ledger.revision());
  std::vector<std::string> pages;
  auto add = [&](const std::string& page) {
    pages.push_back(R"({"view":"tasks","page":)" + page + "}");
    pages.push_back(R"({"view":"tasks","project_id":"project","page":)" + page + "}");
  };
  add(R"({"limit":16})");
  auto task = record.ledger.tasks.begin();
  for (int i = 0; i < 16; ++i, ++task)
    add(R"({"limit":16,"after_id":")" + task->first + R"(","expected_ledger_revision":)" + revision + "}");
  return pages;
}

}  // namespace velbrin::manager::bench
