/*
 * Builds the answer to tools/list as JSON Schema, from small functions that return fresh json
 * values: leaf types first, then references, answers and operations, then one schema per tool,
 * which tool_entry wraps with its title, description and hints. No state is kept between calls, so
 * the list is built anew each time. The schemas tell clients what to send; nothing here checks a
 * call. The plan tool's schema takes parts of the resolve tool's, so a change to those parts shows
 * in both.
 */
#include "manager_mcp/tool_catalogue.h"

#include <string>

namespace velbrin::manager {
namespace {

using json = nlohmann::json;

// The outer braces hold one key and value pair, which nlohmann turns into an object such as
// {"const": "goal"}, not into an array.
json const_schema(std::string_view value) { return {{"const", value}}; }
json type_schema(std::string_view type) { return {{"type", type}}; }
// Counts from 0, unlike positive_revision. It serves the ledger and configuration revisions and
// the after_sequence cursor, where 0 is allowed although message sequences start at 1.
json revision() { return {{"type", "integer"}, {"minimum", 0}}; }
json positive_revision() { return {{"type", "integer"}, {"minimum", 1}}; }
json reference_text() { return {{"type", "string"}, {"minLength", 1}}; }
// In JSON Schema a default is only a note to the client: validation does not insert 16 when the
// limit is left out, so the code that reads the page has to choose the value itself.
json page_limit() { return {{"type", "integer"}, {"minimum", 1}, {"maximum", 32}, {"default", 16}}; }
// Allows an explicit null beside the given schema. Whether the member may also be left out is
// decided separately, by the required list of the object that holds it.
json null_or(json schema) { return {{"anyOf", json::array({std::move(schema), type_schema("null")})}}; }

// maxLength counts characters, not bytes, so the byte limit stands in the description: 256
// two-byte characters satisfy maxLength but take 512 bytes.
json short_identifier() {
  return {
      {"type", "string"}, {"minLength", 1}, {"maxLength", 256}, {"description", "At most 256 UTF-8 bytes."}};
}
// Two rules here go beyond what the keywords express. A text of three spaces satisfies minLength,
// and 30000 three-byte characters satisfy maxLength though they take 90000 bytes, more than 65536.
// The description therefore states both rules for the caller.
json nonblank_text() {
  return {{"type", "string"},
          {"minLength", 1},
          {"maxLength", 65536},
          {"description", "Nonblank text, at most 64 KiB encoded as UTF-8; stored exactly."}};
}
// The pattern admits ASCII only, so 128 characters are also 128 bytes and no byte limit needs
// describing. "plan-1" matches; "plan 1" does not, because of the space.
json caller_identifier() {
  return {{"type", "string"}, {"minLength", 1}, {"maxLength", 128}, {"pattern", "^[A-Za-z0-9_.-]+$"}};
}

json run_reference_schema() {
  return json_schema_object(
      {{"run_id", reference_text()}, {"task_revision", positive_revision()}, {"launch_id", reference_text()}},
      {"run_id", "task_revision", "launch_id"});
}
// The run may be left out or be null, and both forms pass, since it is nullable and not in the
// required list. When given, it must carry all three members of a run reference.
json attribution_schema() {
  return json_schema_object({{"task_id", reference_text()},
                             {"task_revision", positive_revision()},
                             {"run", null_or(run_reference_schema())}},
                            {"task_id", "task_revision"});
}
json message_reference_schema() {
  return json_schema_object(
      {{"id", reference_text()}, {"sequence", positive_revision()}, {"attribution", attribution_schema()}},
      {"id", "sequence", "attribution"});
}
// The "not" rule keeps callers out of two reserved ID prefixes: "run-receipt-notification:7" is
// refused, while "answer-7" passes. The pattern is anchored at the start, so the same words later
// in an ID do no harm.
json answer_schema() {
  json reply_id = {
      {"type", "string"},
      {"minLength", 1},
      {"maxLength", 256},
      {"not", {{"pattern", "^(run-receipt-notification:|manager-request-message:)"}}},
      {"description",
       "For fresh answers, use a stable ID of at most 256 UTF-8 bytes; the run-receipt-notification: "
       "and manager-request-message: prefixes are reserved."}};
  json body = {
      {"type", "string"},
      {"minLength", 1},
      {"maxLength", 65536},
      {"description", "Exact answer text, at most 64 KiB encoded as UTF-8; stored without trimming."}};
  return json_schema_object(
      {{"question_id", reference_text()}, {"reply_id", std::move(reply_id)}, {"body", std::move(body)}},
      {"question_id", "reply_id", "body"});
}

// Each branch fixes a different "kind", so at most one can match, as oneOf demands. Only "sources"
// may omit the revision; "source" and "search" must name the one they refer to.
json context_query_schema() {
  json search_text = {{"type", "string"}, {"maxLength", 256}};
  return {{"oneOf", json::array({
                        json_schema_object(
                            {{"kind", const_schema("sources")}, {"revision", positive_revision()}}, {"kind"}),
                        json_schema_object({{"kind", const_schema("source")},
                                            {"revision", positive_revision()},
                                            {"source_id", type_schema("string")}},
                                           {"kind", "revision", "source_id"}),
                        json_schema_object({{"kind", const_schema("search")},
                                            {"revision", positive_revision()},
                                            {"query", std::move(search_text)},
                                            {"limit", page_limit()}},
                                           {"kind", "revision", "query"}),
                    })}};
}

// Shared by create_task and revise_task, so a revision also carries all three texts, not only the
// one that changed.
json task_spec_schema() {
  return json_schema_object(
      {{"objective", nonblank_text()}, {"scope", nonblank_text()}, {"acceptance", nonblank_text()}},
      {"objective", "scope", "acceptance"});
}
// A dependency names a task together with one revision of it; the task ID alone does not satisfy
// the schema.
json dependency_schema() {
  return json_schema_object({{"kind", const_schema("accepted_task_revision")},
                             {"task_id", short_identifier()},
                             {"task_revision", positive_revision()}},
                            {"kind", "task_id", "task_revision"});
}
// The alternatives for one entry of a plan's operations, told apart by their constant "kind". Both
// revising kinds require the task revision the caller expects, while the creating kinds have no
// such member. A new kind needs its own constant, or oneOf could match twice and refuse the entry.
json operation_schemas() {
  // There is an upper bound but no minItems, so an empty dependency list is valid input.
  json dependencies = {{"type", "array"}, {"maxItems", 16}, {"items", dependency_schema()}};
  return json::array({
      json_schema_object({{"kind", const_schema("create_goal")},
                          {"goal_id", short_identifier()},
                          {"objective", nonblank_text()},
                          {"acceptance", nonblank_text()}},
                         {"kind", "goal_id", "objective", "acceptance"}),
      json_schema_object({{"kind", const_schema("create_task")},
                          {"task_id", short_identifier()},
                          {"goal_id", null_or(short_identifier())},
                          {"project_id", short_identifier()},
                          {"spec", task_spec_schema()}},
                         {"kind", "task_id", "project_id", "spec"}),
      json_schema_object({{"kind", const_schema("revise_task")},
                          {"task_id", short_identifier()},
                          {"expected_task_revision", positive_revision()},
                          {"spec", task_spec_schema()}},
                         {"kind", "task_id", "expected_task_revision", "spec"}),
      json_schema_object({{"kind", const_schema("revise_task_dependencies")},
                          {"task_id", short_identifier()},
                          {"expected_task_revision", positive_revision()},
                          {"dependencies", std::move(dependencies)}},
                         {"kind", "task_id", "expected_task_revision", "dependencies"}),
  });
}

// The read_only flag sets two opposite hints: true gives readOnlyHint true and destructiveHint
// false, and false gives the reverse. The other two hints are the same for all tools; the
// idempotent one goes with the advice in the writing tools' descriptions to reuse an ID after an
// uncertain response.
json tool_entry(std::string_view name, std::string_view title, std::string_view description, json schema,
                bool read_only) {
  return {{"name", name},
          {"title", title},
          {"description", description},
          {"inputSchema", std::move(schema)},
          {"annotations",
           {{"readOnlyHint", read_only},
            {"destructiveHint", !read_only},
            {"idempotentHint", true},
            {"openWorldHint", false}}}};
}

}  // namespace

// Closes the object to members outside properties, so a misspelt key is refused rather than
// ignored. A name in required should also be a key of properties, or no object could satisfy the
// schema.
json json_schema_object(json properties, std::initializer_list<std::string_view> required) {
  // Starting from an array rather than a null value makes an empty required list come out as []
  // and not as null.
  json names = json::array();
  for (std::string_view name : required) names.push_back(name);
  return {{"type", "object"},
          {"additionalProperties", false},
          {"properties", std::move(properties)},
          {"required", std::move(names)}};
}

// The cursor's name is a parameter, so the same shape serves after_id and after_sequence. A cursor
// needs the ledger revision beside it: {"after_id": "g1"} fails, {"after_id": "g1",
// "expected_ledger_revision": 7} passes, and {"limit": 8} passes because dependentRequired applies
// only when the cursor is present.
json page_schema(std::string_view cursor, json cursor_schema) {
  json properties = {{"limit", page_limit()}, {"expected_ledger_revision", revision()}};
  properties[std::string(cursor)] = std::move(cursor_schema);
  return {{"type", "object"},
          {"additionalProperties", false},
          {"properties", std::move(properties)},
          {"dependentRequired", {{std::string(cursor), json::array({"expected_ledger_revision"})}}}};
}

// One object with "view" naming the document: tool schemas with a union at the top are refused
// by the hosted model interfaces, so which view takes which member is said in the descriptions
// and checked by the query reader.
json read_tool_schema() {
  // Takes the schema by value, so the shared string schema below can be described many times
  // without one description reaching the next member.
  const auto described = [](json schema, std::string_view description) {
    schema["description"] = description;
    return schema;
  };
  const json string = type_schema("string");
  // This has to be anyOf: {"limit": 8} has no cursor and fits both branches, which oneOf would
  // refuse. A page with both cursors fits neither, as each branch is closed to the other's cursor.
  json page = {
      {"anyOf", json::array({page_schema("after_id", string), page_schema("after_sequence", revision())})},
      {"description", "goals, tasks and runs: a page with after_id; messages: a page with after_sequence."}};
  json view = {{"type", "string"},
               {"enum", json::array({"project_context", "overview", "goals", "goal", "tasks", "task", "runs",
                                     "run", "messages", "message"})},
               {"description",
                "The document to read. project_context needs project_id and query; goal needs goal_id; "
                "task needs task_id and may pin spec_revision; runs needs task_id; run needs run_id; "
                "message needs message_id; goals, tasks, runs and messages take an optional page; tasks "
                "may be narrowed by goal_id and project_id, messages by task_id, run_id and filter. A "
                "member the view does not take is refused."}};
  json filter = {{"type", "string"},
                 {"enum", json::array({"all", "pending_inbox", "unreceived_outbox",
                                       "received_outbox_pending_processing"})},
                 {"description", "messages only."}};
  // Only "view" is required, so {"view": "goal"} satisfies this schema even though that view also
  // needs goal_id.
  return json_schema_object({{"view", std::move(view)},
                             {"project_id", described(string, "project_context (required) and tasks.")},
                             {"query", described(context_query_schema(), "project_context only (required).")},
                             {"goal_id", described(string, "goal (required) and tasks.")},
                             {"task_id", described(string, "task and runs (required), messages.")},
                             {"spec_revision", described(positive_revision(), "task only.")},
                             {"run_id", described(string, "run (required) and messages.")},
                             {"message_id", described(string, "message only (required).")},
                             {"page", std::move(page)},
                             {"filter", std::move(filter)}},
                            {"view"});
}

json resolve_tool_schema() {
  // At least one message must be named here, while answers may be empty or left out. The plan tool
  // relaxes this minimum.
  json messages = {
      {"type", "array"}, {"minItems", 1}, {"maxItems", 16}, {"items", message_reference_schema()}};
  json answers = {
      {"type", "array"}, {"maxItems", 16}, {"default", json::array()}, {"items", answer_schema()}};
  return json_schema_object(
      {{"expected_configuration_revision", revision()},
       {"expected_ledger_revision", revision()},
       {"processing_id", caller_identifier()},
       {"messages", std::move(messages)},
       {"answers", std::move(answers)}},
      {"expected_configuration_revision", "expected_ledger_revision", "processing_id", "messages"});
}

json plan_tool_schema() {
  // Kept in a named variable because properties below refers into it; binding to a temporary's
  // member would leave a dangling reference.
  const json resolve = resolve_tool_schema();
  // The lookups below go by key on a const json, which cannot add a missing one. Renaming
  // "processing_id", "messages" or "answers" in the resolve schema therefore means changing this
  // function too.
  const json& properties = resolve["properties"];
  json messages = properties["messages"];
  // A plan can stand without touching the inbox, so the copied minimum of 1 drops to 0 and
  // "messages" is absent from the required list. The upper limit of 16 carries over.
  messages["minItems"] = 0;
  messages["default"] = json::array();
  json operations = {
      {"type", "array"}, {"minItems", 1}, {"maxItems", 16}, {"items", {{"oneOf", operation_schemas()}}}};
  return json_schema_object(
      {{"planning_id", properties["processing_id"]},
       {"expected_configuration_revision", revision()},
       {"expected_ledger_revision", revision()},
       {"operations", std::move(operations)},
       {"messages", std::move(messages)},
       {"answers", properties["answers"]}},
      {"planning_id", "expected_configuration_revision", "expected_ledger_revision", "operations"});
}

json request_tool_schema() {
  // Used by both message kinds, so it is copied into each and not moved.
  json body = {{"type", "string"},
               {"minLength", 1},
               {"maxLength", 65536},
               {"description", "Exact nonblank text, at most 64 KiB encoded as UTF-8."}};
  json follow_up = json_schema_object({{"kind", const_schema("follow_up")},
                                       {"task_id", short_identifier()},
                                       {"task_revision", positive_revision()},
                                       {"run", null_or(run_reference_schema())},
                                       {"previous", null_or(message_reference_schema())},
                                       {"body", body}},
                                      {"kind", "task_id", "task_revision", "body"});
  // Unlike a follow-up, whose run may be null or absent, a cancellation must name an exact run. It
  // takes no task members of its own, so adding task_id is refused.
  json cancel = json_schema_object(
      {{"kind", const_schema("cancel_request")}, {"run", run_reference_schema()}, {"body", body}},
      {"kind", "run", "body"});
  return json_schema_object(
      {{"request_id", caller_identifier()},
       {"expected_configuration_revision", revision()},
       {"expected_ledger_revision", revision()},
       {"message", {{"oneOf", json::array({std::move(follow_up), std::move(cancel)})}}}},
      {"request_id", "expected_configuration_revision", "expected_ledger_revision", "message"});
}

json read_tool_entry() {
  return tool_entry(
      "manager_read", "Read Manager snapshot",
      "Query persisted state for the Manager fixed at process launch. This never processes messages "
      "or performs native activity.",
      read_tool_schema(), true);
}

json resolve_tool_definition() {
  return tool_entry(
      "manager_resolve", "Resolve Manager inbox messages",
      "Persist processing of selected pending inbox messages and optional answers in the fixed Manager "
      "ledger. Answers remain queued in the outbox. Reuse the same processing_id after an uncertain "
      "response to recover the saved result. This never sends native input, launches or wakes an "
      "Agent, or grants stopped-activity permission. "
      "A busy answer means another writer held the Manager's lock; the same call may be retried.",
      resolve_tool_schema(), false);
}

json plan_tool_definition() {
  return tool_entry(
      "manager_plan", "Save Manager goal and task plan",
      "Atomically create goals/tasks or revise task requirements/dependencies in the fixed Manager "
      "ledger. Optionally resolve original inbox messages and save answers in the same transaction. "
      "Read current project membership IDs before creating a task. Reuse the same planning_id after an "
      "uncertain response to recover the original saved result. This does not prepare Runs, send "
      "input, accept work, cancel, retire, change membership/budgets, or launch an Agent. "
      "A busy answer means another writer held the Manager's lock; the same call may be retried.",
      plan_tool_schema(), false);
}

json request_tool_definition() {
  return tool_entry(
      "manager_request", "Queue Manager follow-up or cancellation request",
      "Save a follow-up message or original-Run cancellation request in the fixed Manager outbox. The "
      "host derives its stable message ID. Read the exact saved Task/Run/message references first. "
      "Reuse the same request_id after an uncertain response to recover the original MessageRef; a "
      "different body or kind under that ID does not create another request. Saving never sends "
      "input, interrupts a process, acknowledges a worker, accepts a task, or confirms stopped "
      "activity. "
      "A busy answer means another writer held the Manager's lock; the same call may be retried.",
      request_tool_schema(), false);
}

// The flag has to agree with the handler's check on the scope, which accepts the three planning
// names only when planning handles exist. A tool added here also needs its name and branch in that
// dispatch, or clients would see it listed and get "Unknown tool".
json manager_tools_list(bool planning) {
  json tools = json::array({read_tool_entry()});
  if (planning) {
    tools.push_back(resolve_tool_definition());
    tools.push_back(plan_tool_definition());
    tools.push_back(request_tool_definition());
  }
  return {{"tools", std::move(tools)}};
}

}  // namespace velbrin::manager
