/*
 * Turns the JSON body of an API request into one typed Command, or into a message saying why it
 * cannot. read_api_command parses the body, finds the position of its "action" in kActions and
 * switches on that position to a reader for the action. A reader has record_slots lay out the
 * record's members in the order of its own name table, then converts them slot by slot into one
 * alternative of the variant. The first failure ends the reading and its message is passed up
 * unchanged. Nothing is kept between calls.
 */
#include "orchestrator_web/api_command.h"

#include <array>

#include <fmt/format.h>

#include "ledger/workspace_record.h"
#include "orchestrator_web/execution_readers.h"
#include "orchestrator_web/plan_readers.h"
#include "orchestrator_web/read_query_reader.h"
#include "orchestrator_web/request_readers.h"

namespace velbrin::orchestrator_web {
namespace {

// The order is part of the dispatch: the constants below are positions in this array, kept in step
// by hand. "read" is the eleventh name, so kReadAction is 10. A name inserted in the middle shifts
// every later one, and their constants must move with it.
constexpr std::array<std::string_view, 18> kActions{"execution_run",
                                                    "execution_log",
                                                    "execution_preview",
                                                    "execution_prepare",
                                                    "execution_retire",
                                                    "execution_confirm_stopped",
                                                    "execution_collect",
                                                    "context_discover",
                                                    "context_import",
                                                    "bootstrap",
                                                    "read",
                                                    "prepare_create",
                                                    "create",
                                                    "add_projects",
                                                    "plan",
                                                    "resolve",
                                                    "request",
                                                    "snapshot"};

// Zero-based positions in kActions, used as the case labels in read_api_command. A wrong number
// here would still compile but send an action to another action's reader.
constexpr std::size_t kExecutionRunAction = 0;
constexpr std::size_t kExecutionLogAction = 1;
constexpr std::size_t kExecutionPreviewAction = 2;
constexpr std::size_t kExecutionPrepareAction = 3;
constexpr std::size_t kExecutionRetireAction = 4;
constexpr std::size_t kExecutionConfirmStoppedAction = 5;
constexpr std::size_t kExecutionCollectAction = 6;
constexpr std::size_t kContextDiscoverAction = 7;
constexpr std::size_t kContextImportAction = 8;
constexpr std::size_t kBootstrapAction = 9;
constexpr std::size_t kReadAction = 10;
constexpr std::size_t kPrepareCreateAction = 11;
constexpr std::size_t kCreateAction = 12;
constexpr std::size_t kAddProjectsAction = 13;
constexpr std::size_t kPlanAction = 14;
constexpr std::size_t kResolveAction = 15;
constexpr std::size_t kRequestAction = 16;
constexpr std::size_t kSnapshotAction = 17;

// Fails in two ways: required_text reports a slot that does not give a text, and a text that
// parse_manager_id refuses gives the fixed message below, without the parser's own reason. On
// success the caller gets the identifier as the parser returned it.
RecordResult<std::string> manager_id_member(const Value* slot) {
  auto text = required_text(slot, "manager_id");
  if (!text) return text;
  auto id = manager::parse_manager_id(std::move(*text));
  if (!id) return fail(std::string("invalid Manager ID"));
  return std::move(*id);
}

// The actions whose members are a Manager and one record: "manager_id" and `member`.
template <class Alternative, class Record>
RecordResult<Command> read_manager_command(const Value& value, std::string_view member,
                                           RecordResult<Record> (*reader)(const Value&)) {
  // The order of the names fixes the slots: 0 is the Manager, 1 is the record. For "execution_log"
  // `member` is "run", so slot 1 is handed to read_run_ref.
  const std::array<std::string_view, 2> names{"manager_id", member};
  auto slots = record_slots(value, RecordShape{names, 2}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  auto id = manager_id_member((*slots)[0]);
  if (!id) return fail(std::move(id.error()));
  // An absent member is a null slot, and `reader` takes a reference, so this has to be tested
  // before the slot is dereferenced. The identifier is checked first, so when both members are bad
  // the message is about the Manager.
  if ((*slots)[1] == nullptr) return fail("missing field `" + std::string(member) + "`");
  auto record = reader(*(*slots)[1]);
  if (!record) return fail(std::move(record.error()));
  // Filled by position, so each command read this way must declare its manager_id first and its
  // record second.
  return Alternative{std::move(*id), std::move(*record)};
}

// Both revisions are required. They are only read here, not compared with any current state.
RecordResult<Command> read_snapshot_command(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"manager_id", "expected_configuration_revision",
                                                          "expected_ledger_revision"};
  auto slots = record_slots(value, RecordShape{kNames, 3}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  command::Snapshot snapshot;
  std::string failure;
  // take() stores a value in its target or leaves the message in `failure` and gives false. The ||
  // chain stops at the first false, so members are reported in table order: with both revisions
  // bad, only expected_configuration_revision is named. The slot and kNames indexes must agree, or
  // a message would name the wrong member.
  if (!take(manager_id_member((*slots)[0]), snapshot.manager_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), snapshot.expected_configuration_revision, failure) ||
      !take(required_unsigned((*slots)[2], kNames[2]), snapshot.expected_ledger_revision, failure))
    return fail(std::move(failure));
  return snapshot;
}

RecordResult<Command> read_prepare_create_command(const Value& value) {
  static constexpr std::array<std::string_view, 5> kNames{"name", "directory", "agent", "project_ids",
                                                          "catalog_ticket"};
  auto slots = record_slots(value, RecordShape{kNames, 5}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  command::PrepareCreate prepare;
  std::string failure;
  // The text is read into a string of its own, since the command holds a filesystem path, and is
  // moved over once every member has been read.
  std::string directory;
  // Here catalog_ticket may be left out, unlike in "add_projects" and "execution_preview", where
  // it is required.
  if (!take(required_text((*slots)[0], kNames[0]), prepare.name, failure) ||
      !take(required_text((*slots)[1], kNames[1]), directory, failure) ||
      !take(required_record((*slots)[2], kNames[2], &read_web_agent_kind), prepare.agent, failure) ||
      !take(required_record((*slots)[3], kNames[3], &read_text_list), prepare.project_ids, failure) ||
      !take(optional_text((*slots)[4], kNames[4]), prepare.catalog_ticket, failure))
    return fail(std::move(failure));
  prepare.directory = std::move(directory);
  return prepare;
}

// The ticket is the sole member, so a creation cannot restate the name, directory or projects
// given to "prepare_create".
RecordResult<Command> read_create_command(const Value& value) {
  static constexpr std::array<std::string_view, 1> kNames{"ticket"};
  auto slots = record_slots(value, RecordShape{kNames, 1}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  command::Create create;
  std::string failure;
  if (!take(required_text((*slots)[0], kNames[0]), create.ticket, failure)) return fail(std::move(failure));
  return create;
}

RecordResult<Command> read_add_projects_command(const Value& value) {
  static constexpr std::array<std::string_view, 4> kNames{"manager_id", "expected_configuration_revision",
                                                          "project_ids", "catalog_ticket"};
  auto slots = record_slots(value, RecordShape{kNames, 4}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  command::AddProjects add;
  std::string failure;
  // The list is only read as texts here; whether the project identifiers exist is not looked at.
  if (!take(manager_id_member((*slots)[0]), add.manager_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), add.expected_configuration_revision, failure) ||
      !take(required_record((*slots)[2], kNames[2], &read_text_list), add.project_ids, failure) ||
      !take(required_text((*slots)[3], kNames[3]), add.catalog_ticket, failure))
    return fail(std::move(failure));
  return add;
}

// "execution_run" and "execution_prepare" share their members.
template <class Alternative>
RecordResult<Command> read_execution_start_command(const Value& value) {
  // The two actions differ only in the `Alternative` that is returned, and that type is what tells
  // a run from a preparation once both are a Command. It must be default constructible and have
  // these three text members.
  static constexpr std::array<std::string_view, 3> kNames{"manager_id", "request_id", "ticket"};
  auto slots = record_slots(value, RecordShape{kNames, 3}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  Alternative start;
  std::string failure;
  if (!take(manager_id_member((*slots)[0]), start.manager_id, failure) ||
      !take(required_text((*slots)[1], kNames[1]), start.request_id, failure) ||
      !take(required_text((*slots)[2], kNames[2]), start.ticket, failure))
    return fail(std::move(failure));
  return start;
}

RecordResult<Command> read_execution_preview_command(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"manager_id", "request", "catalog_ticket"};
  auto slots = record_slots(value, RecordShape{kNames, 3}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  command::ExecutionPreview preview;
  std::string failure;
  // "request" is a nested record with a reader of its own; required_record also gets the member's
  // name. A failure inside it ends this command like any other.
  if (!take(manager_id_member((*slots)[0]), preview.manager_id, failure) ||
      !take(required_record((*slots)[1], kNames[1], &read_execution_preview_request), preview.request,
            failure) ||
      !take(required_text((*slots)[2], kNames[2]), preview.catalog_ticket, failure))
    return fail(std::move(failure));
  return preview;
}

// Keeps three inputs apart. An absent member or null gives no list, [] gives a list with no paths,
// and ["a", "b"] gives two paths in that order. Whatever read_text_list refuses fails with its
// message.
RecordResult<std::optional<std::vector<std::filesystem::path>>> optional_path_list(const Value* slot) {
  using Paths = std::optional<std::vector<std::filesystem::path>>;
  // The pointer has to be tested first: an absent member has no value on which to call is_null().
  if (slot == nullptr || slot->is_null()) return Paths();
  return read_text_list(*slot).map([](std::vector<std::string> texts) {
    return Paths(std::vector<std::filesystem::path>(texts.begin(), texts.end()));
  });
}

// An absent member or null gives an empty optional, which is not the same as false: the command
// can still tell "not said" from "no". Nothing is converted, so the text "true" or the number 1 is
// refused.
RecordResult<std::optional<bool>> optional_flag(const Value* slot) {
  if (slot == nullptr || slot->is_null()) return std::optional<bool>();
  if (const auto* flag = std::get_if<bool>(&slot->data)) return std::optional<bool>(*flag);
  return fail(fmt::format("invalid type: {}, expected a boolean", manager_json::describe(*slot)));
}

RecordResult<Command> read_context_discover_command(const Value& value) {
  static constexpr std::array<std::string_view, 6> kNames{
      "manager_id",     "project_id",       "expected_configuration_revision",
      "catalog_ticket", "additional_roots", "include_project_sources"};
  auto slots = record_slots(value, RecordShape{kNames, 6}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  command::ContextDiscover discover;
  std::string failure;
  // The last two members are optional and the first four are not. A body without additional_roots
  // and include_project_sources is read with both left empty, with no default chosen here.
  if (!take(manager_id_member((*slots)[0]), discover.manager_id, failure) ||
      !take(required_text((*slots)[1], kNames[1]), discover.project_id, failure) ||
      !take(required_unsigned((*slots)[2], kNames[2]), discover.expected_configuration_revision, failure) ||
      !take(required_text((*slots)[3], kNames[3]), discover.catalog_ticket, failure) ||
      !take(optional_path_list((*slots)[4]), discover.additional_roots, failure) ||
      !take(optional_flag((*slots)[5]), discover.include_project_sources, failure))
    return fail(std::move(failure));
  return discover;
}

RecordResult<Command> read_context_import_command(const Value& value) {
  static constexpr std::array<std::string_view, 6> kNames{
      "manager_id", "project_id", "request_id", "expected_context_revision", "ticket", "source_ids"};
  auto slots = record_slots(value, RecordShape{kNames, 6}, "action", 1);
  if (!slots) return fail(std::move(slots.error()));
  command::ContextImport chosen;
  std::string failure;
  // source_ids must be present, unlike additional_roots in "context_discover", which may be left
  // out. The revision checked for here is the context's, not the configuration's.
  if (!take(manager_id_member((*slots)[0]), chosen.manager_id, failure) ||
      !take(required_text((*slots)[1], kNames[1]), chosen.project_id, failure) ||
      !take(required_text((*slots)[2], kNames[2]), chosen.request_id, failure) ||
      !take(required_unsigned((*slots)[3], kNames[3]), chosen.expected_context_revision, failure) ||
      !take(required_text((*slots)[4], kNames[4]), chosen.ticket, failure) ||
      !take(required_record((*slots)[5], kNames[5], &read_text_list), chosen.source_ids, failure))
    return fail(std::move(failure));
  return chosen;
}

}  // namespace

// The index found in kNames is cast straight to the enumeration, so the names must stand in the
// order of its enumerators, with values from 0. "Codex" is at index 1 and becomes the enumerator
// with value 1. Reordering either side alone would silently give another agent.
RecordResult<manager::ManagerAgentKind> read_web_agent_kind(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"ClaudeCode", "Codex", "OpenCode"};
  return name_enumeration(value, kNames).map([](std::size_t index) {
    return static_cast<manager::ManagerAgentKind>(index);
  });
}

// The parsed value lives in this function for as long as the chosen reader works on it, and the
// readers take it by reference. What they return is a Command with members of its own.
RecordResult<Command> read_api_command(std::string_view body) {
  auto value = read_body_value(body);
  if (!value) return fail(std::move(value.error()));
  // Scalars are turned away before the action is looked for, so a body of 42 or "read" gets a
  // message about its type. An array passes this test and is left to tagged_variant and the
  // reader.
  if (!value->object() && !value->array())
    return fail(fmt::format("invalid type: {}, expected internally tagged enum Command",
                            manager_json::describe(*value)));
  // Gives a position in kActions, not the name. A failure here, unlike one in a reader, comes
  // before any other member has been converted.
  auto action = tagged_variant(*value, "action", kActions, false);
  if (!action) return fail(std::move(action.error()));
  switch (*action) {
    case kExecutionRunAction:
      return read_execution_start_command<command::ExecutionRun>(*value);
    case kExecutionPrepareAction:
      return read_execution_start_command<command::ExecutionPrepare>(*value);
    case kExecutionPreviewAction:
      return read_execution_preview_command(*value);
    case kExecutionRetireAction:
      return read_manager_command<command::ExecutionRetire>(*value, "request",
                                                            &read_retire_preparation_request);
    case kExecutionConfirmStoppedAction:
      return read_manager_command<command::ExecutionConfirmStopped>(*value, "request",
                                                                    &read_confirm_stopped_request);
    case kExecutionCollectAction:
      // Collecting and reading the log take the same members and the same record reader; the
      // alternative named in the template argument is all that separates them.
      return read_manager_command<command::ExecutionCollect>(*value, "run", &read_run_ref);
    case kContextDiscoverAction:
      return read_context_discover_command(*value);
    case kContextImportAction:
      return read_context_import_command(*value);
    case kExecutionLogAction:
      return read_manager_command<command::ExecutionLog>(*value, "run", &read_run_ref);
    case kBootstrapAction: {
      // There is no member to convert, but the record still goes through record_slots with an
      // empty shape, so one that it refuses is an error and not a Bootstrap.
      auto slots = record_slots(*value, RecordShape{}, "action", 1);
      if (!slots) return fail(std::move(slots.error()));
      return command::Bootstrap{};
    }
    case kReadAction:
      return read_manager_command<command::Read>(*value, "query", &read_read_query);
    case kPlanAction:
      return read_manager_command<command::Plan>(*value, "request", &read_plan_request);
    case kResolveAction:
      return read_manager_command<command::Resolve>(*value, "request", &read_resolve_request);
    case kRequestAction:
      return read_manager_command<command::Request>(*value, "request", &read_outbox_request);
    case kPrepareCreateAction:
      return read_prepare_create_command(*value);
    case kCreateAction:
      return read_create_command(*value);
    case kAddProjectsAction:
      return read_add_projects_command(*value);
    case kSnapshotAction:
      return read_snapshot_command(*value);
    // A name added to kActions without a case above would end up here and be answered as unknown,
    // although tagged_variant accepted it. A new action therefore needs its name, its constant,
    // its case and an alternative in Command.
    default:
      break;
  }
  // `tagged_variant` only answers positions of kActions, and every one is read above.
  return fail(fmt::format("unknown action `{}`", kActions[*action]));
}

}  // namespace velbrin::orchestrator_web
