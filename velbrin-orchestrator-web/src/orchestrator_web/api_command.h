#pragma once
// The one JSON command of a POST to "/api", chosen by its "action" member.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "manager_read/read_query.h"
#include "manager_records/agent_kind.h"
#include "manager_records/outbox_request.h"
#include "manager_records/plan_request.h"
#include "manager_storage/execution_close.h"
#include "manager_storage/execution_preview.h"
#include "orchestrator_web/record_reader.h"

namespace velbrin::orchestrator_web {

namespace command {
struct Bootstrap {};
struct ExecutionLog {
  std::string manager_id;
  manager::RunRef run;
};
struct ExecutionCollect {
  std::string manager_id;
  manager::RunRef run;
};
// The request identifier and ticket come from the answer to "execution_preview".
struct ExecutionRun {
  std::string manager_id;
  std::string request_id;
  std::string ticket;
};
struct ExecutionPrepare {
  std::string manager_id;
  std::string request_id;
  std::string ticket;
};
struct ExecutionPreview {
  std::string manager_id;
  manager::ExecutionRequest request;
  std::string catalog_ticket;
};
struct ExecutionRetire {
  std::string manager_id;
  manager::RetirePreparationRequest request;
};
struct ExecutionConfirmStopped {
  std::string manager_id;
  manager::ConfirmStoppedRequest request;
};
struct ContextDiscover {
  std::string manager_id;
  std::string project_id;
  std::uint64_t expected_configuration_revision = 0;
  std::string catalog_ticket;
  std::optional<std::vector<std::filesystem::path>> additional_roots;  // [] differs from none
  std::optional<bool> include_project_sources;
};
struct ContextImport {
  std::string manager_id;
  std::string project_id;
  std::string request_id;
  std::uint64_t expected_context_revision = 0;
  std::string ticket;
  std::vector<std::string> source_ids;
};
struct Read {
  std::string manager_id;
  manager::ReadQuery query;
};
struct PrepareCreate {
  std::string name;
  std::filesystem::path directory;
  manager::ManagerAgentKind agent = manager::ManagerAgentKind::ClaudeCode;
  std::vector<std::string> project_ids;
  std::optional<std::string> catalog_ticket;
};
struct Create {
  std::string ticket;
};
struct AddProjects {
  std::string manager_id;
  std::uint64_t expected_configuration_revision = 0;
  std::vector<std::string> project_ids;
  std::string catalog_ticket;
};
struct Snapshot {
  std::string manager_id;
  std::uint64_t expected_configuration_revision = 0;
  std::uint64_t expected_ledger_revision = 0;
};
struct Plan {
  std::string manager_id;
  manager::PlanRequest request;
};
struct Resolve {
  std::string manager_id;
  manager::ResolveRequest request;
};
struct Request {
  std::string manager_id;
  manager::OutboxRequest request;
};
}  // namespace command

using Command =
    std::variant<command::ExecutionLog, command::Bootstrap, command::Read, command::Plan, command::Resolve,
                 command::Request, command::Snapshot, command::PrepareCreate, command::Create,
                 command::AddProjects, command::ExecutionRun, command::ExecutionPrepare,
                 command::ExecutionPreview, command::ExecutionRetire, command::ExecutionConfirmStopped,
                 command::ExecutionCollect, command::ContextDiscover, command::ContextImport>;

// "ClaudeCode", "Codex" or "OpenCode", as a string or a one-member object with a null or empty payload.
RecordResult<manager::ManagerAgentKind> read_web_agent_kind(const Value& value);

// Reads exactly one JSON value holding a command from the body; only JSON white space may follow.
RecordResult<Command> read_api_command(std::string_view body);

}  // namespace velbrin::orchestrator_web
