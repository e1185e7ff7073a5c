#pragma once

// The ledger views of one loaded Manager: the overview, goals, tasks, runs and messages in pages
// of at most 32, and single items.

#include <optional>
#include <utility>

#include "ledger/workspace_record.h"
#include "manager_read/ledger_documents.h"
#include "manager_read/read_query.h"
#include "manager_read/read_response.h"

namespace velbrin::manager {

inline constexpr std::uint64_t kMaxPageItems = 32;

struct ViewAnswer {
  manager_json::Value document;
  std::optional<ReadCursor> cursor;
};

// `budget` is the read's remaining byte budget; each document written is charged to it.
ReadViewResult<ViewAnswer> read_manager_view(const WorkspaceSnapshot& manager, const ReadQuery& query,
                                             std::uint64_t& budget);

ReadViewResult<TaskItem> build_task_view(const std::string& id, const Task& task,
                                         std::optional<std::uint64_t> revision, TextForm form,
                                         const ManagerLedgerState& ledger);
ReadViewResult<RunItem> build_run_view(const std::string& id, const Run& run,
                                       const ManagerLedgerState& ledger, TextForm form);

bool message_passes(MessageFilter filter, const ManagerMessage& message);

}  // namespace velbrin::manager
