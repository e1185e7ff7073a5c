#pragma once

// The documents of the ledger views: one per goal, task, run and message, and the overview.

#include <string>

#include "ledger/run_checks.h"
#include "ledger/workspace_record.h"
#include "manager_read/read_document.h"

namespace velbrin::manager {

// A task as a view prepared it: the revision shown and both dependency evaluations.
struct TaskItem {
  const std::string& id;
  const Task& task;
  std::uint64_t selected_revision = 0;
  DependencyEvaluation selected;
  DependencyEvaluation current;  // equal to `selected` when the selected revision is the current one
  TextForm form = TextForm::whole;
};

// A run as a view prepared it: its task's current revision, the dependency evaluation at the
// run's own task revision and the cancellation fact.
struct RunItem {
  const std::string& id;
  const Run& run;
  std::uint64_t current_task_revision = 0;
  DependencyEvaluation status;
  bool cancellation_requested = false;
  TextForm form = TextForm::whole;
};

DocumentResult<> write_goal_document(const std::string& id, const Goal& goal, TextForm form,
                                     std::uint64_t& budget);
DocumentResult<> write_task_document(const TaskItem& item, std::uint64_t& budget);
DocumentResult<> write_run_document(const RunItem& item, std::uint64_t& budget);
DocumentResult<> write_message_document(const std::string& id, const ManagerMessage& message, TextForm form,
                                        std::uint64_t& budget);

// What the overview counts of the messages, by filter.
struct MessageCounts {
  std::uint64_t pending_inbox = 0;
  std::uint64_t unreceived_outbox = 0;
  std::uint64_t received_outbox_pending_processing = 0;
};
DocumentResult<> write_overview_document(const WorkspaceSnapshot& manager, const MessageCounts& counts,
                                         std::uint64_t& budget);

// One accepted requirement: producer, revision, accepted run and the decision holding the acceptance.
manager_json::WriteResult write_resolved_dependency(manager_json::JsonWriter& writer,
                                                    const DependencyAcceptance& accepted);
// The members "resolved" and "blocked" of an evaluated dependency list; shared by tasks and runs.
manager_json::WriteResult write_dependency_status_member(manager_json::JsonWriter& writer,
                                                         std::string_view key,
                                                         const DependencyEvaluation& status);

}  // namespace velbrin::manager
