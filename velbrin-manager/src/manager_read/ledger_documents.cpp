/*
 * Writes goals, tasks and messages of the ledger as JSON objects, member by member, through a
 * writer that write_document supplies together with the caller's budget. Every write is checked
 * and the first failure is returned at once, so no later member is attempted after it. The helpers
 * that take a key write one complete member and expect an open object, while the helpers without a
 * key write one complete object where a value is due. Dependency evaluations arrive ready made,
 * and nothing here works them out.
 */
#include "manager_read/ledger_documents.h"

#include "manager_json/json_codec.h"

namespace velbrin::manager {

using namespace manager_json;

namespace {

// Indexed by the numeric value of a task's phase, so the order must follow that enumeration: value
// 2 gives "executing". A phase added or moved there needs the same change here.
constexpr std::string_view kTaskPhaseNames[] = {"ready", "dispatching", "executing", "awaiting_acceptance",
                                                "accepted"};

// Writes one element of the "blocked" array. The reason depends on the superseded flag alone, so a
// dependency that is not superseded is reported as waiting for acceptance.
WriteResult write_blocked(JsonWriter& writer, const PendingDependency& pending) {
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = writer.key("dependency"); !r) return r;
  if (auto r = Json<TaskDependency>::write(writer, pending.dependency); !r) return r;
  if (auto r = write_string_member(writer, "reason",
                                   pending.superseded ? "SupersededWithoutAcceptance" : "PendingAcceptance");
      !r)
    return r;
  return writer.end_object();
}

// Puts the requirements stored for one revision beside their evaluation. The caller must pass an
// evaluation made for that same revision, because the two are written together without being
// compared.
WriteResult write_dependency_state_member(JsonWriter& writer, std::string_view key, const Task& task,
                                          std::uint64_t revision, const DependencyEvaluation& status) {
  if (auto r = writer.key(key); !r) return r;
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = write_count_member(writer, "task_revision", revision); !r) return r;
  if (auto r = writer.key("requirements"); !r) return r;
  // Revisions count from 1 and the vector from 0, so revision 3 reads index 2. A revision of 0
  // would wrap around to a huge index, so the caller has to pass one that exists.
  if (auto r = Json<std::vector<TaskDependency>>::write(writer, task.dependency_revisions[revision - 1]); !r)
    return r;
  if (auto r = write_dependency_status_member(writer, "status_in_snapshot", status); !r) return r;
  return writer.end_object();
}

// The names follow the order of the variant's alternatives, since index() selects them. Reordering
// the alternatives would change the reported state without a compile error.
std::string_view processing_state_name(const MessageProcessing& processing) {
  static constexpr std::string_view kNames[] = {"pending", "resolved", "acknowledged"};
  return kNames[processing.index()];
}

// Resolved and acknowledged messages both carry a source event; any other state yields no value,
// which the optional member writer then receives.
std::optional<std::string> processing_source(const MessageProcessing& processing) {
  if (const auto* resolved = std::get_if<processing::Resolved>(&processing)) return resolved->source_event;
  if (const auto* acknowledged = std::get_if<processing::Acknowledged>(&processing))
    return acknowledged->source_event;
  return std::nullopt;
}

}  // namespace

// Writes a bare object without a key, so it can be used as an array element, as the loop over
// accepted dependencies does.
WriteResult write_resolved_dependency(JsonWriter& writer, const DependencyAcceptance& accepted) {
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = write_string_member(writer, "task_id", accepted.task_id); !r) return r;
  if (auto r = write_count_member(writer, "task_revision", accepted.task_revision); !r) return r;
  if (auto r = writer.key("accepted_run"); !r) return r;
  if (auto r = Json<RunRef>::write(writer, accepted.accepted_run); !r) return r;
  if (auto r = write_string_member(writer, "acceptance_source", accepted.acceptance_source); !r) return r;
  return writer.end_object();
}

// Both arrays are written even when they are empty, so a task without dependencies still shows
// "resolved" and "blocked" as []. The order within each array is that of the evaluation.
WriteResult write_dependency_status_member(JsonWriter& writer, std::string_view key,
                                           const DependencyEvaluation& status) {
  if (auto r = writer.key(key); !r) return r;
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = writer.key("resolved"); !r) return r;
  if (auto r = writer.begin_array(); !r) return r;
  for (const DependencyAcceptance& accepted : status.accepted)
    if (auto r = write_resolved_dependency(writer, accepted); !r) return r;
  if (auto r = writer.end_array(); !r) return r;
  if (auto r = writer.key("blocked"); !r) return r;
  if (auto r = writer.begin_array(); !r) return r;
  for (const PendingDependency& pending : status.pending)
    if (auto r = write_blocked(writer, pending); !r) return r;
  if (auto r = writer.end_array(); !r) return r;
  return writer.end_object();
}

// The same form applies to both texts, so a goal is not shown with one text whole and the other
// limited. The budget is passed on by reference, which lets a caller use one budget for several
// documents.
DocumentResult<> write_goal_document(const std::string& id, const Goal& goal, TextForm form,
                                     std::uint64_t& budget) {
  return write_document(budget, [&](JsonWriter& writer) -> WriteResult {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "id", id); !r) return r;
    if (auto r = write_limited_text_member(writer, "objective", goal.objective, form); !r) return r;
    if (auto r = write_limited_text_member(writer, "acceptance", goal.acceptance, form); !r) return r;
    return writer.end_object();
  });
}

// Shows one chosen revision of a task next to its current one. The objective, scope and acceptance
// come from the chosen revision, while phase, latest run and recorded acceptance belong to the
// task as a whole.
DocumentResult<> write_task_document(const TaskItem& item, std::uint64_t& budget) {
  const Task& task = item.task;
  // selected_revision must lie between 1 and the number of spec revisions; with 1 the first entry,
  // at index 0, is used.
  const TaskSpec& spec = task.spec_revisions[item.selected_revision - 1];
  return write_document(budget, [&](JsonWriter& writer) -> WriteResult {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "id", item.id); !r) return r;
    if (auto r = write_optional_string_member(writer, "goal_id", task.goal_id); !r) return r;
    if (auto r = write_string_member(writer, "project_id", task.project_id); !r) return r;
    if (auto r = write_count_member(writer, "current_revision", task.current_revision()); !r) return r;
    if (auto r = write_count_member(writer, "selected_revision", item.selected_revision); !r) return r;
    if (auto r = write_string_member(writer, "phase", kTaskPhaseNames[static_cast<std::size_t>(task.phase)]);
        !r)
      return r;
    if (auto r = write_optional_string_member(writer, "latest_run", task.latest_run); !r) return r;
    // Tells just whether evidence exists; the evidence itself is not part of this document.
    if (auto r = write_bool_member(writer, "acceptance_recorded", task.acceptance_evidence.has_value()); !r)
      return r;
    if (auto r = write_dependency_state_member(writer, "selected_dependencies", task, item.selected_revision,
                                               item.selected);
        !r)
      return r;
    // Written even if the selected revision is the current one, in which case both members carry
    // the same revision and requirements. A reader can therefore rely on both keys being there.
    if (auto r = write_dependency_state_member(writer, "current_dependencies", task, task.current_revision(),
                                               item.current);
        !r)
      return r;
    if (auto r = write_limited_text_member(writer, "objective", spec.objective, item.form); !r) return r;
    if (auto r = write_limited_text_member(writer, "scope", spec.scope, item.form); !r) return r;
    if (auto r = write_limited_text_member(writer, "acceptance", spec.acceptance, item.form); !r) return r;
    return writer.end_object();
  });
}

// Takes the sequence, received flag and processing state from the stored message and everything
// else from its draft. The limited form affects the body alone.
DocumentResult<> write_message_document(const std::string& id, const ManagerMessage& message, TextForm form,
                                        std::uint64_t& budget) {
  const MessageDraft& draft = message.draft;
  return write_document(budget, [&](JsonWriter& writer) -> WriteResult {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "id", id); !r) return r;
    if (auto r = write_count_member(writer, "sequence", message.sequence); !r) return r;
    if (auto r = writer.key("attribution"); !r) return r;
    if (auto r = Json<MessageAttribution>::write(writer, draft.attribution); !r) return r;
    if (auto r = writer.key("direction"); !r) return r;
    if (auto r = Json<MessageDirection>::write(writer, draft.direction); !r) return r;
    if (auto r = writer.key("kind"); !r) return r;
    if (auto r = Json<MessageKind>::write(writer, draft.kind); !r) return r;
    if (auto r = write_bool_member(writer, "received", message.received); !r) return r;
    if (auto r = writer.key("processing"); !r) return r;
    // The state and its source event are grouped in one nested object, which has to be closed
    // before "body" is written or the body would land inside it.
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "state", processing_state_name(message.processing)); !r)
      return r;
    if (auto r = write_optional_string_member(writer, "source_event", processing_source(message.processing));
        !r)
      return r;
    if (auto r = writer.end_object(); !r) return r;
    if (auto r = write_limited_text_member(writer, "body", draft.body, form); !r) return r;
    return writer.end_object();
  });
}

}  // namespace velbrin::manager
