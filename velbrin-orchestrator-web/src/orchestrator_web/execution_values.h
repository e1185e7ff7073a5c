#pragma once
// Result values of the execution and project-context actions, members sorted by name at every
// depth. A value holding a path that is not Unicode cannot be written: those builders answer none.

#include <optional>

#include "manager_context/context_import.h"
#include "manager_json/json_value.h"
#include "manager_storage/execution_close.h"
#include "manager_storage/execution_preview.h"
#include "orchestrator_web/response_values.h"

namespace velbrin::orchestrator_web {

// {"delivery_attempted", "historical", "ledger_revision", "request_id", "run"}; the object form lets
// "execution_run" add what it learnt of the launch.
SortedObject execution_result_object(const manager::ExecutionResult& result);
manager_json::Value execution_result_value(const manager::ExecutionResult& result);

// {"messages", "notifications", "observations", "receipts"}, each {"available", "committed", "error"}.
manager_json::Value collect_result_value(const manager::ExecutionCollection& collection);

std::optional<manager_json::Value> task_context_value(const manager::TaskContext& context);

// The data of "execution_preview": the task, its context, agent, transport and what the ticket allows.
std::optional<manager_json::Value> execution_preview_value(const manager::ExecutionTicket& preview);

// The data of "context_discover": the searched roots, the sources found and the preview's ticket.
std::optional<manager_json::Value> context_preview_value(const manager::ContextPreview& preview);

manager_json::Value context_import_value(const manager::ContextImportResult& result);

}  // namespace velbrin::orchestrator_web
