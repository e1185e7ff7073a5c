#pragma once
// Result values of the web API as JSON values whose object members are kept in ascending name
// order, so the written text has them sorted at every depth.

#include "manager_json/json_value.h"
#include "manager_read/read_response.h"
#include "manager_records/outbox_request.h"
#include "manager_records/plan_request.h"
#include "manager_storage/manager_discovery.h"

namespace velbrin::orchestrator_web {

// Members added in any order; a repeated name replaces the earlier value.
class SortedObject {
 public:
  SortedObject& set(std::string name, manager_json::Value value);
  manager_json::Value take() { return manager_json::Value{std::move(members_)}; }

 private:
  manager_json::ValueObject members_;
};

// The data of "read": the view with its revisions, snapshot flag, view version and paging cursor.
manager_json::Value read_result_value(manager::ReadResponse response);

// What "bootstrap" learnt of the project catalog: an error code, or the projects and a ticket.
struct BootstrapCatalog {
  std::optional<std::string> error;
  std::optional<std::string> ticket;
  std::vector<std::pair<std::string, std::string>> projects;  // id, name
};

// The data of "bootstrap"; none when a Manager's directory is not Unicode text.
std::optional<manager_json::Value> bootstrap_value(const std::vector<manager::ManagerSummary>& managers,
                                                   bool can_create, const BootstrapCatalog& catalog);

// The newest 524,288 bytes of a command log at most, starting on a character boundary:
// {"text", "truncated"}.
manager_json::Value execution_log_value(std::string log);

// The paging cursor: null, {"after_id": ...} or {"after_sequence": ...}.
manager_json::Value paging_cursor_value(const std::optional<manager::ReadCursor>& cursor);

// {"launch_id", "run_id", "task_revision"}.
manager_json::Value run_ref_to_json_value(const manager::RunRef& run);

// {"attribution": {"run", "task_id", "task_revision"}, "id", "sequence"}; a message without a run
// has "run": null.
manager_json::Value message_ref_value(const manager::MessageRef& ref);

// The "data" of a saved plan: each operation result tagged by "kind".
manager_json::Value plan_result_value(manager::PlanResult result);

// The "data" of a saved resolution and of a saved outbox request; "disposition" is always "saved".
manager_json::Value resolve_result_value(manager::ResolutionResult result);
manager_json::Value request_result_value(manager::OutboxRequestResult result);

}  // namespace velbrin::orchestrator_web
