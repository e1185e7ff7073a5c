// Plans committed into a Manager with 1,000 tasks: 200 operations as plans of 16 (the most one plan
// may hold), each a full transaction (scope checks, locked open, decision, dry run, result, save), then
// the replay of a committed plan; then 500 of those tasks read through the tasks view, page by page
// (a page holds at most 32). Aim: under 20 ms per plan and per page.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ledger/decision.h"
#include "manager_json/json_writer.h"
#include "manager_read/read_entry.h"
#include "manager_read/read_views.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/plan_transaction.h"
#include "manager_storage/storage_paths.h"
#include "manager_support/bench_manager.h"

namespace {

using namespace velbrin::manager;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTasks = 1'000;
constexpr std::size_t kOperations = 200;
constexpr std::size_t kPerPlan = 16;

// Revisions of existing tasks and new tasks, alternating.
PlanOperation operation(std::size_t n) {
  const PlanTaskSpec spec{"Revised objective " + std::to_string(n), "src/ only", "tests pass"};
  if (n % 2 == 0) return plan_request::ReviseTask{"task-" + std::to_string(n), 1, spec};
  return plan_request::CreateTask{"new-task-" + std::to_string(n), std::nullopt, "project", spec};
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velbrin-bench-XXXXXX").string();
  const std::filesystem::path base = ::mkdtemp(pattern.data());
  const bench::BenchManager placed = bench::place_bench_manager(base, kTasks);
  const std::filesystem::path& root = placed.root;
  const std::filesystem::path& workspace = placed.workspace;
  const WorkspaceSnapshot& record = placed.record;
  const PlanningScope scope{root, record.id, manager_record_path(workspace)};

  Clock::duration planning{};
  std::size_t plans = 0;
  std::size_t result_bytes = 0;
  std::uint64_t ledger = record.ledger.revision();
  for (std::size_t first = 0; first < kOperations; first += kPerPlan, ++plans) {
    PlanRequest request{"plan-" + std::to_string(plans), record.revision, ledger, {}, {}, {}};
    for (std::size_t n = first; n < std::min(first + kPerPlan, kOperations); ++n)
      request.operations.push_back(operation(n));
    const auto start = Clock::now();
    auto result = handle_manager_plan(scope, std::move(request));
    planning += Clock::now() - start;
    if (!result) std::abort();
    ledger = result->ledger_revision;
    result_bytes = velbrin::manager_json::to_json_string(*result)->size();
  }

  constexpr int kReplays = 20;
  const auto replay_start = Clock::now();
  for (int i = 0; i < kReplays; ++i) {
    if (!handle_manager_plan(scope, PlanRequest{"plan-0", 0, 0, {operation(0)}, {}, {}})) std::abort();
  }
  const auto replaying = Clock::now() - replay_start;

  // 500 tasks through the read entry (each page opens the Manager) and through the view alone on
  // the Manager as loaded once.
  constexpr std::size_t kReadTasks = 500;
  const auto answer_bytes = [](const ReadResponse& response) {
    std::string text;
    velbrin::manager_json::StringSink sink(text);
    velbrin::manager_json::JsonWriter writer(sink);
    if (!write_read_response(writer, response)) std::abort();
    return text.size();
  };
  const auto page_query = [&](std::size_t remaining, const std::optional<std::string>& after) {
    return read_query::Tasks{std::nullopt, std::nullopt,
                             IdPage{std::min<std::uint64_t>(remaining, kMaxPageItems), after,
                                    after ? std::optional(ledger) : std::nullopt}};
  };
  Clock::duration reading{};
  std::size_t pages = 0;
  std::size_t largest_page = 0;
  std::optional<std::string> after;
  for (std::size_t read = 0; read < kReadTasks; ++pages) {
    const auto start = Clock::now();
    auto page = handle_manager_read(root, record.id, page_query(kReadTasks - read, after));
    reading += Clock::now() - start;
    if (!page || !page->next_cursor) std::abort();
    read += page->data.array()->size();
    after = std::get<read_cursor::AfterId>(*page->next_cursor).after_id;
    largest_page = std::max(largest_page, answer_bytes(*page));
  }
  auto loaded = open_manager(root, record.id);
  if (!loaded) std::abort();
  Clock::duration viewing{};
  after.reset();
  for (std::size_t read = 0; read < kReadTasks;) {
    std::uint64_t budget = kReadBudget;
    const auto start = Clock::now();
    auto page = read_manager_view(*loaded, page_query(kReadTasks - read, after), budget);
    viewing += Clock::now() - start;
    if (!page || !page->cursor) std::abort();
    read += page->document.array()->size();
    after = std::get<read_cursor::AfterId>(*page->cursor).after_id;
  }

  const auto ms = [](Clock::duration d, std::size_t count) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(count);
  };
  std::printf("manager.json %.1f MB, %zu tasks; %zu operations in %zu plans\n",
              std::filesystem::file_size(manager_record_path(workspace)) / 1e6, kTasks, kOperations, plans);
  std::printf("%-32s %8.2f ms/op %10.1f ops/s result %zu bytes (aim: under 20 ms)\n", "commit a plan of 16",
              ms(planning, plans), 1000.0 / ms(planning, plans), result_bytes);
  std::printf("%-32s %8.2f ms/op %10.1f ops/s\n", "per plan operation", ms(planning, kOperations),
              1000.0 / ms(planning, kOperations));
  std::printf("%-32s %8.2f ms/op %10.1f ops/s\n", "replay a committed plan", ms(replaying, kReplays),
              1000.0 / ms(replaying, kReplays));
  std::printf("%-32s %8.2f ms/op %10.1f ops/s largest answer %zu bytes (aim: under 20 ms)\n",
              "read a page of 32 tasks", ms(reading, pages), 1000.0 / ms(reading, pages), largest_page);
  std::printf("%-32s %8.2f ms in all (%zu pages)\n", "read 500 tasks", ms(reading, 1), pages);
  std::printf("%-32s %8.2f ms/op %10.1f ops/s\n", "tasks view alone, per page", ms(viewing, pages),
              1000.0 / ms(viewing, pages));
  std::filesystem::remove_all(base);
  return 0;
}
