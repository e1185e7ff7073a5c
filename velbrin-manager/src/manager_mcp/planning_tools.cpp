#include "manager_mcp/planning_tools.h"

#include "manager_json/json_codec.h"
#include "manager_mcp/busy_wait.h"
#include "manager_mcp/mcp_responses.h"
#include "manager_storage/outbox_transaction.h"
#include "manager_storage/resolution_transaction.h"

namespace velbrin::manager {
namespace {

// The record's own reader over the arguments' JSON text, so the tool and the stored records
// follow one set of rules (unknown members, integer forms, variant tags).
template <class T>
ArgumentResult<T> read_record_argument(const nlohmann::json& value) {
  auto record = manager_json::read_document<T>(value.dump());
  if (!record) return fail(std::string("invalid tool arguments"));
  return std::move(*record);
}

// The stored message records pass unknown members over; a tool's references refuse them at every
// depth (object forms; the codecs count the elements of array forms).
bool run_reference_members_known(const nlohmann::json& run) {
  return !run.is_object() || has_only_allowed_members(run, {"run_id", "task_revision", "launch_id"});
}

bool message_reference_members_known(const nlohmann::json& reference) {
  if (!reference.is_object()) return true;
  if (!has_only_allowed_members(reference, {"id", "sequence", "attribution"})) return false;
  const nlohmann::json* attribution = optional_member(reference, "attribution");
  if (!attribution || !attribution->is_object()) return true;
  if (!has_only_allowed_members(*attribution, {"task_id", "task_revision", "run"})) return false;
  const nlohmann::json* run = optional_member(*attribution, "run");
  return !run || run_reference_members_known(*run);
}

bool message_list_members_known(const nlohmann::json& arguments) {
  const nlohmann::json* messages = optional_member(arguments, "messages");
  if (!messages || !messages->is_array()) return true;
  for (const nlohmann::json& reference : *messages) {
    if (!message_reference_members_known(reference)) return false;
  }
  return true;
}

// The lists a request may leave out are empty when absent.
nlohmann::json with_empty_lists(nlohmann::json arguments, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!arguments.contains(name)) arguments[name] = nlohmann::json::array();
  }
  return arguments;
}

template <class Result, class Write>
nlohmann::json tool_answer(const nlohmann::json& id, const TransactionResult<Result>& result, Write write) {
  if (!result && result.error() == TransactionErrorCode::Busy) return mcp_busy_tool_result(id);
  if (!result) return mcp_failure_tool_result(id, transaction_error_code_name(result.error()));
  auto text = write(*result);
  if (!text) return mcp_failure_tool_result(id, "unavailable");
  return mcp_json_tool_result(id, std::move(*text));
}

template <class Result>
bool is_busy(const TransactionResult<Result>& result) {
  return !result && result.error() == TransactionErrorCode::Busy;
}

// Another writer holding the Manager's lock is answered at once only when it lets go within the
// bounded wait; the tries after the first run on the server's worker, so pings are answered
// meanwhile, and a cancellation or the end of the input ends the wait.
template <class Attempt, class Write>
McpReply answer_waiting_out_busy(const nlohmann::json& id, Attempt attempt, Write write) {
  auto first = attempt();
  if (!is_busy(first)) return tool_answer(id, first, write);
  return DeferredReply{[id, attempt = std::move(attempt), write](std::stop_token stop) -> McpAnswer {
    BusyWait wait(std::move(stop));
    auto result = attempt();
    while (is_busy(result) && wait.pause()) result = attempt();
    return tool_answer(id, result, write);
  }};
}

template <class Result>
expected<std::string, IoError> result_text(const Result& result) {
  return manager_json::to_json_string(result);
}

expected<std::string, IoError> outbox_result_text(const OutboxRequestResult& result) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  if (auto written = write_outbox_request_result(writer, result); !written)
    return fail(std::move(written.error()));
  return out;
}

template <class T>
ArgumentResult<std::optional<T>> optional_record(const nlohmann::json* value,
                                                 bool (*members_known)(const nlohmann::json&)) {
  if (!value || value->is_null()) return std::optional<T>{};
  if (!members_known(*value)) return fail(std::string("unknown field"));
  auto record = read_record_argument<T>(*value);
  if (!record) return fail(std::move(record.error()));
  return std::optional<T>{std::move(*record)};
}

ArgumentResult<OutboxMessage> read_outbox_message(const nlohmann::json& value) {
  if (!value.is_object()) return fail(std::string("invalid type: expected an outbox message"));
  const auto kind = value.find("kind");
  if (kind == value.end()) return fail(std::string("missing field `kind`"));
  if (*kind == "follow_up") {
    if (auto only = only_members(value, {"kind", "task_id", "task_revision", "run", "previous", "body"});
        !only)
      return fail(std::move(only.error()));
    outbox_message::FollowUp follow_up;
    auto task_id = required_member(value, "task_id");
    auto revision = required_member(value, "task_revision");
    auto body = required_member(value, "body");
    if (!task_id || !revision || !body) return fail(std::string("missing field"));
    auto task_text = argument_string(**task_id);
    auto task_revision = argument_u64(**revision);
    auto body_text = argument_string(**body);
    auto run = optional_record<RunRef>(optional_member(value, "run"), run_reference_members_known);
    auto previous =
        optional_record<MessageRef>(optional_member(value, "previous"), message_reference_members_known);
    if (!task_text || !task_revision || !body_text || !run || !previous)
      return fail(std::string("invalid follow-up"));
    return outbox_message::FollowUp{std::move(*task_text), *task_revision, std::move(*run),
                                    std::move(*previous), std::move(*body_text)};
  }
  if (*kind == "cancel_request") {
    if (auto only = only_members(value, {"kind", "run", "body"}); !only) return fail(std::move(only.error()));
    auto run = required_member(value, "run");
    auto body = required_member(value, "body");
    if (!run || !body) return fail(std::string("missing field"));
    if (!run_reference_members_known(**run)) return fail(std::string("unknown field"));
    auto run_ref = read_record_argument<RunRef>(**run);
    auto body_text = argument_string(**body);
    if (!run_ref || !body_text) return fail(std::string("invalid cancellation request"));
    return outbox_message::CancelRequest{std::move(*run_ref), std::move(*body_text)};
  }
  return fail(std::string("unknown variant"));
}

}  // namespace

ArgumentResult<PlanRequest> read_plan_arguments(const nlohmann::json& arguments) {
  if (!arguments.is_object()) return fail(std::string("invalid type: expected a plan request"));
  if (!message_list_members_known(arguments)) return fail(std::string("unknown field"));
  return read_record_argument<PlanRequest>(with_empty_lists(arguments, {"messages", "answers"}));
}

ArgumentResult<ResolveRequest> read_resolve_arguments(const nlohmann::json& arguments) {
  if (!arguments.is_object()) return fail(std::string("invalid type: expected a resolve request"));
  if (!message_list_members_known(arguments)) return fail(std::string("unknown field"));
  return read_record_argument<ResolveRequest>(with_empty_lists(arguments, {"answers"}));
}

ArgumentResult<OutboxRequest> read_outbox_arguments(const nlohmann::json& arguments) {
  if (!arguments.is_object()) return fail(std::string("invalid type: expected an outbox request"));
  if (auto only = only_members(arguments, {"request_id", "expected_configuration_revision",
                                           "expected_ledger_revision", "message"});
      !only)
    return fail(std::move(only.error()));
  auto request_id = required_member(arguments, "request_id");
  auto configuration = required_member(arguments, "expected_configuration_revision");
  auto ledger = required_member(arguments, "expected_ledger_revision");
  auto message = required_member(arguments, "message");
  if (!request_id || !configuration || !ledger || !message) return fail(std::string("missing field"));
  auto id_text = argument_string(**request_id);
  auto configuration_revision = argument_u64(**configuration);
  auto ledger_revision = argument_u64(**ledger);
  auto outbox_message = read_outbox_message(**message);
  if (!id_text || !configuration_revision || !ledger_revision || !outbox_message)
    return fail(std::string("invalid outbox request"));
  return OutboxRequest{std::move(*id_text), *configuration_revision, *ledger_revision,
                       std::move(*outbox_message)};
}

McpReply manager_plan_tool(const PlanningScope& plan, const nlohmann::json& id,
                           const nlohmann::json& arguments) {
  auto request = read_plan_arguments(arguments);
  if (!request) return invalid_tool_arguments(id);
  return answer_waiting_out_busy(
      id, [&plan, request = std::move(*request)] { return handle_manager_plan(plan, request); },
      result_text<PlanResult>);
}

McpReply manager_resolve_tool(const PlanningScope& resolve, const nlohmann::json& id,
                              const nlohmann::json& arguments) {
  auto request = read_resolve_arguments(arguments);
  if (!request) return invalid_tool_arguments(id);
  return answer_waiting_out_busy(
      id, [&resolve, request = std::move(*request)] { return handle_manager_resolve(resolve, request); },
      result_text<ResolutionResult>);
}

McpReply manager_request_tool(const PlanningScope& request, const nlohmann::json& id,
                              const nlohmann::json& arguments) {
  auto outbox_request = read_outbox_arguments(arguments);
  if (!outbox_request) return invalid_tool_arguments(id);
  return answer_waiting_out_busy(
      id,
      [&request, outbox_request = std::move(*outbox_request)] {
        return handle_manager_request(request, outbox_request);
      },
      outbox_result_text);
}

}  // namespace velbrin::manager
