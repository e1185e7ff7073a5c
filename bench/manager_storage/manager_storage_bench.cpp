// One storage transaction on a large Manager: open under the record lock (a verified load, then a
// reload that reuses it while manager.json is unchanged), then commit one decision (copy, replay
// only the new decision to validate, re-check the registration twice, rewrite manager.json).
// The Manager holds 1,000 tasks and 10,000 journal entries. Aim: under 20 ms per transaction.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/decision.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/storage_paths.h"
#include "manager_support/bench_manager.h"

namespace {

using namespace velbrin::manager;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTasks = 1'000;
constexpr std::size_t kDecisions = 10'000;
constexpr int kTransactions = 50;

// A task created, then work on it as notes: ten journal entries per task.
std::vector<Change> entry(std::size_t n) {
  const std::size_t task = n / (kDecisions / kTasks);
  if (n % (kDecisions / kTasks) == 0) {
    return {change::CreateTask{"task-" + std::to_string(task), std::nullopt, "project",
                               TaskSpec{"Objective of the task", "src/ only", "tests pass"}}};
  }
  return {change::CreateGoal{"goal-" + std::to_string(n), "Keep the build green", "CI passes on main"}};
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velbrin-bench-XXXXXX").string();
  const std::filesystem::path base = ::mkdtemp(pattern.data());
  const bench::BenchManager placed = bench::place_bench_manager(base, kDecisions, entry);
  const std::filesystem::path& root = placed.root;
  const std::filesystem::path& workspace = placed.workspace;
  const WorkspaceSnapshot& record = placed.record;
  const auto file_size = std::filesystem::file_size(manager_record_path(workspace));

  Clock::duration opening{};
  Clock::duration committing{};
  for (int i = 0; i < kTransactions; ++i) {
    const auto start = Clock::now();
    auto open = open_locked_manager(root, record.id);
    if (!open) std::abort();
    const auto opened = Clock::now();
    DecisionRequest decision{"bench-" + std::to_string(i),
                             "bench-op-" + std::to_string(i),
                             open->snapshot.ledger.revision(),
                             "measured",
                             {change::CreateGoal{"bench-goal-" + std::to_string(i), "Measure", "Printed"}}};
    if (!commit_fresh_intent(*open, 1, std::move(decision))) std::abort();
    opening += opened - start;
    committing += Clock::now() - opened;
  }
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / kTransactions;
  };
  std::printf("manager.json %.1f MB, %zu tasks, %zu journal entries\n", file_size / 1e6, kTasks, kDecisions);
  std::printf("%-36s %8.2f ms/op %10.1f ops/s\n", "open under lock (load, lock, reload)", ms(opening),
              1000.0 / ms(opening));
  std::printf("%-36s %8.2f ms/op %10.1f ops/s\n", "commit one decision", ms(committing),
              1000.0 / ms(committing));
  std::printf("%-36s %8.2f ms/op %10.1f ops/s (aim: under 20 ms)\n", "open + verify + commit",
              ms(opening + committing), 1000.0 / ms(opening + committing));
  std::filesystem::remove_all(base);
  return 0;
}
