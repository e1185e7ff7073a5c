/*
 * Turns the Manager's results into JSON values for the web API. Each object is built in a
 * SortedObject, which places every member by name as it is set, so the order of the `set` calls
 * here does not affect the output. Larger results are composed from smaller ones: plans,
 * resolutions and outbox requests write their messages through `message_ref_value`, which in turn
 * writes a run through `run_ref_to_json_value`. Functions that take their result by value move
 * strings or data out of it.
 */
#include "orchestrator_web/response_values.h"

#include <algorithm>

#include "base/utf8.h"

namespace velbrin::orchestrator_web {

using manager_json::Value;

// Keeps `members_` sorted by a binary search on each insertion. Setting "b", then "a", then "b"
// again leaves "a" and "b", the latter with the last value. The search relies on that order, so
// nothing else may append to `members_` directly.
SortedObject& SortedObject::set(std::string name, Value value) {
  auto it = std::lower_bound(
      members_.begin(), members_.end(), name,
      [](const manager_json::ValueMember& member, const std::string& key) { return member.first < key; });
  // The lower bound is the first name not less than `name`: either the same name, or the place
  // where the new one belongs.
  if (it != members_.end() && it->first == name) {
    it->second = std::move(value);
  } else {
    // Inserting before `it` keeps the order; at `end()` this appends.
    members_.emplace(it, std::move(name), std::move(value));
  }
  return *this;
}

// No cursor gives a JSON null rather than an empty object. Otherwise there is exactly one member,
// and its name tells the client which kind of position it holds.
Value paging_cursor_value(const std::optional<manager::ReadCursor>& cursor) {
  if (!cursor) return Value{};
  SortedObject object;
  if (const auto* after = std::get_if<manager::read_cursor::AfterId>(&*cursor)) {
    object.set("after_id", Value{after->after_id});
  } else {
    // `std::get` throws if the cursor holds another alternative, so a new cursor kind needs a
    // branch of its own.
    object.set("after_sequence",
               Value{std::get<manager::read_cursor::AfterSequence>(*cursor).after_sequence});
  }
  return object.take();
}

Value read_result_value(manager::ReadResponse response) {
  SortedObject object;
  // `next_cursor` stays a member even when it is null. `data` is moved, as a view can be large and
  // the response belongs to this function.
  object.set("config_revision", Value{response.config_revision})
      .set("ledger_revision", Value{response.ledger_revision})
      .set("snapshot_only", Value{response.snapshot_only})
      .set("view_version", Value{std::uint64_t{response.view_version}})
      .set("next_cursor", paging_cursor_value(response.next_cursor))
      .set("data", std::move(response.data));
  return object.take();
}

namespace {

Value message_list_value(const std::vector<manager::MessageRef>& refs) {
  manager_json::ValueArray out;
  out.reserve(refs.size());
  for (const auto& ref : refs) out.push_back(message_ref_value(ref));
  return Value{std::move(out)};
}

// Tags one plan operation with its kind. A created goal has an id but no revision; the task
// operations share one shape and differ only in the tag.
Value operation_result_value(const manager::PlanOperationResult& operation) {
  SortedObject object;
  std::visit(
      [&](const auto& done) {
        using Done = std::decay_t<decltype(done)>;
        if constexpr (std::is_same_v<Done, manager::plan_operation::CreateGoal>) {
          object.set("kind", Value{std::string("create_goal")}).set("goal_id", Value{done.goal_id});
        } else {
          // The last name is the fallback for each type not tested before it: a new operation with
          // the same two fields would compile and be tagged "revise_task_dependencies", so add its
          // case here.
          const char* kind = std::is_same_v<Done, manager::plan_operation::CreateTask> ? "create_task"
                             : std::is_same_v<Done, manager::plan_operation::ReviseTask>
                                 ? "revise_task"
                                 : "revise_task_dependencies";
          object.set("kind", Value{std::string(kind)})
              .set("task_id", Value{done.task_id})
              .set("task_revision", Value{done.task_revision});
        }
      },
      operation);
  return object.take();
}

}  // namespace

Value plan_result_value(manager::PlanResult result) {
  manager_json::ValueArray operations;
  operations.reserve(result.operations.size());
  // The results keep the order of the plan's operations.
  for (const auto& operation : result.operations) operations.push_back(operation_result_value(operation));
  SortedObject object;
  object.set("historical", Value{result.historical})
      .set("configuration_revision", Value{result.configuration_revision})
      .set("ledger_revision", Value{result.ledger_revision})
      .set("planning_id", Value{std::move(result.planning_id)})
      .set("operations", Value{std::move(operations)})
      .set("resolved", message_list_value(result.resolved))
      .set("queued_answers", message_list_value(result.queued_answers))
      .set("disposition", Value{std::string("saved")})
      .set("delivery_attempted", Value{result.delivery_attempted});
  return object.take();
}

std::optional<Value> bootstrap_value(const std::vector<manager::ManagerSummary>& managers, bool can_create,
                                     const BootstrapCatalog& catalog) {
  manager_json::ValueArray entries;
  for (const auto& manager : managers) {
    const std::string directory = manager.workspace.native();
    // One such directory gives up the whole answer, not just that Manager's entry. A path holds
    // raw bytes on Linux, while JSON text must be Unicode.
    if (!is_valid_utf8(directory)) return std::nullopt;
    SortedObject entry;
    entry.set("agent", Value{std::string(manager::agent_kind_name(manager.agent))})
        .set("directory", Value{directory})
        .set("id", Value{manager.manager_id})
        .set("name", Value{manager.name})
        .set("project_count", Value{std::uint64_t{manager.project_count}});
    entries.push_back(entry.take());
  }
  manager_json::ValueArray projects;
  for (const auto& [id, name] : catalog.projects) {
    SortedObject project;
    project.set("id", Value{id}).set("name", Value{name});
    projects.push_back(project.take());
  }
  // A missing text becomes null, so the member is present either way; an empty string stays an
  // empty string.
  const auto text_or_null = [](const std::optional<std::string>& text) {
    return text ? Value{*text} : Value{};
  };
  SortedObject object;
  object.set("can_create", Value{can_create})
      .set("catalog_error", text_or_null(catalog.error))
      .set("catalog_ticket", text_or_null(catalog.ticket))
      .set("managers", Value{std::move(entries)})
      .set("native_execution_agents",
           Value{manager_json::ValueArray{Value{std::string("ClaudeCode")}, Value{std::string("Codex")}}})
      .set("native_execution_available", Value{true})
      .set("native_execution_transport", Value{std::string("velbrin_session")})
      .set("projects", Value{std::move(projects)})
      .set("sharing", Value{std::string("offline_snapshot")});
  return object.take();
}

// Cuts from the front, as the end of a log is its newest part. A log of exactly 524,288 bytes is
// left whole and not marked truncated.
Value execution_log_value(std::string log) {
  constexpr std::size_t kLogTail = 524'288;
  const bool truncated = log.size() > kLogTail;
  if (truncated) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so skipping them moves the cut to the start
    // of the next character. With 524,290 bytes the cut begins at 2; if byte 2 is a continuation
    // and byte 3 is not, 524,287 bytes remain.
    std::size_t start = log.size() - kLogTail;
    while (start < log.size() && (static_cast<unsigned char>(log[start]) & 0xC0) == 0x80) ++start;
    log.erase(0, start);
  }
  // `truncated` was worked out before the erase; afterwards the size no longer tells whether
  // anything was cut.
  SortedObject object;
  object.set("text", Value{std::move(log)}).set("truncated", Value{truncated});
  return object.take();
}

Value run_ref_to_json_value(const manager::RunRef& run) {
  SortedObject object;
  object.set("run_id", Value{run.run_id})
      .set("task_revision", Value{run.task_revision})
      .set("launch_id", Value{run.launch_id});
  return object.take();
}

Value message_ref_value(const manager::MessageRef& ref) {
  SortedObject attribution;
  attribution.set("task_id", Value{ref.attribution.task_id})
      .set("task_revision", Value{ref.attribution.task_revision})
      .set("run", ref.attribution.run ? run_ref_to_json_value(*ref.attribution.run) : Value{});
  SortedObject object;
  object.set("id", Value{ref.id}).set("sequence", Value{ref.sequence}).set("attribution", attribution.take());
  return object.take();
}

// Shares its members with `plan_result_value`, except that it carries `processing_id` in place of
// `planning_id` and has no operations.
Value resolve_result_value(manager::ResolutionResult result) {
  SortedObject object;
  object.set("historical", Value{result.historical})
      .set("configuration_revision", Value{result.configuration_revision})
      .set("ledger_revision", Value{result.ledger_revision})
      .set("processing_id", Value{std::move(result.processing_id)})
      .set("resolved", message_list_value(result.resolved))
      .set("queued_answers", message_list_value(result.queued_answers))
      .set("disposition", Value{std::string("saved")})
      .set("delivery_attempted", Value{result.delivery_attempted});
  return object.take();
}

Value request_result_value(manager::OutboxRequestResult result) {
  SortedObject object;
  object.set("historical", Value{result.historical})
      .set("configuration_revision", Value{result.configuration_revision})
      .set("ledger_revision", Value{result.ledger_revision})
      .set("request_id", Value{std::move(result.request_id)})
      .set("message", message_ref_value(result.message))
      .set("kind", Value{std::string(result.cancel_request ? "cancel_request" : "follow_up")})
      .set("disposition", Value{std::string("saved")})
      .set("delivery_attempted", Value{result.delivery_attempted});
  return object.take();
}

}  // namespace velbrin::orchestrator_web
