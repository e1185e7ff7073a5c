/*
 * Checks a planning request against a snapshot and turns it into one decision, without committing
 * it. Operations are built in request order over a working view of the tasks, so a later one sees
 * what an earlier one did. The referenced inbox messages are then looked up and paired with the
 * answers, which become outbox replies. The decision's changes run in that order: operations,
 * replies, then the resolving of the inbox messages. The first refusal ends the work, and the
 * ledger is only read.
 */
#include "manager_storage/plan_decision.h"

#include <limits>
#include <map>
#include <set>

#include "ledger/ledger_text.h"
#include "manager_storage/plan_documents.h"

namespace velbrin::manager {

namespace {

constexpr std::size_t kIdentifierTextLimit = 256;
constexpr std::size_t kLongTextLimit = 65'536;
constexpr std::size_t kListLimit = 16;
// Outbox requests derive their message IDs with the prefix `manager-request-message:`. A reply
// that took such an ID would make the later request with that identifier a conflict.
constexpr std::string_view kReservedReplyPrefixes[] = {"run-receipt-notification:",
                                                       "manager-request-message:"};

auto refuse(TransactionErrorCode code) { return fail(code); }

TransactionResult<> check_text(std::string_view text, std::size_t limit) {
  // Blank text is tested first, so 300 blank bytes are invalid rather than too large. The limits
  // count bytes.
  if (is_blank(text)) return refuse(TransactionErrorCode::InvalidRequest);
  if (text.size() > limit) return refuse(TransactionErrorCode::TooLarge);
  return {};
}

TransactionResult<> check_spec(const PlanTaskSpec& spec) {
  for (std::string_view text :
       {std::string_view(spec.objective), std::string_view(spec.scope), std::string_view(spec.acceptance)}) {
    if (auto checked = check_long_text(text); !checked) return checked;
  }
  return {};
}

TaskSpec task_spec_of(const PlanTaskSpec& spec) {
  return TaskSpec{spec.objective, spec.scope, spec.acceptance};
}

// Task revisions and projects as the plan sees them, operation by operation.
struct WorkingTasks {
  // Both maps hold the same task IDs. The revision check relies on this: it finds an ID in
  // `projects` and then dereferences it in `revisions` without a test.
  std::map<std::string, std::uint64_t, std::less<>> revisions;
  std::map<std::string, std::string, std::less<>> projects;

  explicit WorkingTasks(const ManagerLedgerState& ledger) {
    for (const auto& [id, task] : ledger.tasks) {
      revisions.emplace(id, task.current_revision());
      projects.emplace(id, task.project_id);
    }
  }
};

// The revised task must exist, stay in a linked project and be at the expected revision.
TransactionResult<> check_revised_task(const WorkspaceSnapshot& manager, WorkingTasks& tasks,
                                       std::string_view task_id, std::uint64_t expected_revision) {
  if (auto id = check_identifier_text(task_id); !id) return id;
  const auto project = tasks.projects.find(task_id);
  if (project == tasks.projects.end()) return refuse(TransactionErrorCode::NotFound);
  if (!manager.projects.contains(project->second)) return refuse(TransactionErrorCode::Conflict);
  std::uint64_t& revision = tasks.revisions.find(task_id)->second;
  // The highest revision is refused because one more would wrap to 0.
  if (revision != expected_revision || revision == std::numeric_limits<std::uint64_t>::max())
    return refuse(TransactionErrorCode::Conflict);
  // Written through the reference, so later operations see it. A plan can create a task at
  // revision 1, revise it expecting 1, which gives 2, and then change its dependencies expecting
  // 2, which gives 3.
  revision = expected_revision + 1;
  return {};
}

struct BuiltOperation {
  Change change;
  PlanOperationResult result;
};

TransactionResult<BuiltOperation> build_operation(const WorkspaceSnapshot& manager, WorkingTasks& tasks,
                                                  const PlanOperation& operation) {
  namespace pr = plan_request;
  namespace po = plan_operation;
  if (const auto* goal = std::get_if<pr::CreateGoal>(&operation)) {
    // The three checks all run, and the first refusal in this order is returned.
    for (auto checked : {check_identifier_text(goal->goal_id), check_long_text(goal->objective),
                         check_long_text(goal->acceptance)})
      if (!checked) return fail(checked.error());
    return BuiltOperation{change::CreateGoal{goal->goal_id, goal->objective, goal->acceptance},
                          po::CreateGoal{goal->goal_id}};
  }
  if (const auto* task = std::get_if<pr::CreateTask>(&operation)) {
    if (auto id = check_identifier_text(task->task_id); !id) return fail(id.error());
    if (task->goal_id) {
      if (auto goal = check_identifier_text(*task->goal_id); !goal) return fail(goal.error());
    }
    if (auto project = check_identifier_text(task->project_id); !project) return fail(project.error());
    if (!manager.projects.contains(task->project_id)) return refuse(TransactionErrorCode::Conflict);
    if (auto spec = check_spec(task->spec); !spec) return fail(spec.error());
    // The working view also holds tasks created earlier in this plan, so using one ID twice in a
    // request conflicts just as a stored ID does.
    if (tasks.projects.contains(task->task_id)) return refuse(TransactionErrorCode::Conflict);
    tasks.revisions.emplace(task->task_id, 1);
    tasks.projects.emplace(task->task_id, task->project_id);
    return BuiltOperation{
        change::CreateTask{task->task_id, task->goal_id, task->project_id, task_spec_of(task->spec)},
        po::CreateTask{task->task_id, 1}};
  }
  if (const auto* revise = std::get_if<pr::ReviseTask>(&operation)) {
    if (auto checked = check_revised_task(manager, tasks, revise->task_id, revise->expected_task_revision);
        !checked)
      return fail(checked.error());
    // The working revision has already been raised here. A refused text ends the whole plan and
    // drops the working view with it, so nothing has to be undone.
    if (auto spec = check_spec(revise->spec); !spec) return fail(spec.error());
    return BuiltOperation{change::ReviseTask{revise->task_id, task_spec_of(revise->spec)},
                          po::ReviseTask{revise->task_id, tasks.revisions.at(revise->task_id)}};
  }
  const auto& dependencies = std::get<pr::ReviseTaskDependencies>(operation);
  // A change of dependencies counts as a revision of the task and raises the same number as a
  // change of its text.
  if (auto checked =
          check_revised_task(manager, tasks, dependencies.task_id, dependencies.expected_task_revision);
      !checked)
    return fail(checked.error());
  if (dependencies.dependencies.size() > kListLimit) return refuse(TransactionErrorCode::InvalidRequest);
  std::vector<TaskDependency> built;
  for (const PlanDependency& dependency : dependencies.dependencies) {
    // A bad dependency ID is an invalid request even when it is overlong, which for the task's own
    // ID would be too large.
    if (!check_identifier_text(dependency.task_id) || dependency.task_revision == 0)
      return refuse(TransactionErrorCode::InvalidRequest);
    built.emplace_back(AcceptedTaskRevision{dependency.task_id, dependency.task_revision});
  }
  return BuiltOperation{
      change::ReviseTaskDependencies{dependencies.task_id, dependencies.expected_task_revision,
                                     std::move(built)},
      po::ReviseTaskDependencies{dependencies.task_id, tasks.revisions.at(dependencies.task_id)}};
}

bool reserved_reply_id(std::string_view reply_id) {
  for (std::string_view prefix : kReservedReplyPrefixes)
    if (reply_id.starts_with(prefix)) return true;
  return false;
}

// `messages[i]` must be the stored message of `refs[i]`, the pairing that `resolve_inbox_refs`
// returns. An answer can reach only questions that the plan itself references.
TransactionResult<std::vector<Change>> build_answer_messages(
    const ManagerLedgerState& ledger, const std::vector<MessageRef>& refs,
    const std::vector<const ManagerMessage*>& messages, const std::vector<ResolveAnswer>& answers) {
  // The views point into `answers`, which outlives both sets.
  std::set<std::string_view> answered;
  std::set<std::string_view> replies;
  std::vector<Change> changes;
  for (const ResolveAnswer& answer : answers) {
    if (auto id = check_identifier_text(answer.reply_id); !id) return fail(id.error());
    if (auto body = check_long_text(answer.body); !body) return fail(body.error());
    // Within a plan a question takes one answer and a reply ID serves one answer; a clash with a
    // stored message is tested separately below.
    if (!answered.insert(answer.question_id).second || !replies.insert(answer.reply_id).second ||
        reserved_reply_id(answer.reply_id))
      return refuse(TransactionErrorCode::InvalidRequest);
    if (ledger.messages.contains(answer.reply_id)) return refuse(TransactionErrorCode::Conflict);
    const ManagerMessage* question = nullptr;
    // The IDs in `refs` are unique by now, so at most one entry matches and the loop needs no
    // break.
    for (std::size_t i = 0; i < refs.size(); ++i)
      if (refs[i].id == answer.question_id) question = messages[i];
    if (!question || !std::holds_alternative<message_kind::Question>(question->draft.kind))
      return refuse(TransactionErrorCode::InvalidRequest);
    // The reply takes over the question's attribution, so it belongs to the same task and run.
    changes.emplace_back(change::Message{message_event::Append{
        MessageDraft{answer.reply_id, question->draft.attribution, MessageDirection::Outbox,
                     message_kind::Answer{answer.question_id}, answer.body}}});
  }
  return changes;
}

}  // namespace

TransactionResult<> check_identifier_text(std::string_view text) {
  return check_text(text, kIdentifierTextLimit);
}
TransactionResult<> check_long_text(std::string_view text) { return check_text(text, kLongTextLimit); }

// The pointers aim into `ledger.messages` and hold only while those entries stay in place. They
// come back in the order of `refs`.
TransactionResult<std::vector<const ManagerMessage*>> resolve_inbox_refs(
    const ManagerLedgerState& ledger, const std::vector<MessageRef>& refs) {
  if (refs.size() > kListLimit) return refuse(TransactionErrorCode::InvalidRequest);
  std::set<std::string_view> seen;
  std::vector<const ManagerMessage*> found;
  for (const MessageRef& ref : refs) {
    // A repeated ID is refused even when both references agree.
    if (!seen.insert(ref.id).second) return refuse(TransactionErrorCode::InvalidRequest);
    const auto stored = ledger.messages.find(ref.id);
    if (stored == ledger.messages.end()) return refuse(TransactionErrorCode::NotFound);
    const ManagerMessage& message = stored->second;
    if (message.sequence != ref.sequence || message.draft.attribution != ref.attribution ||
        message.draft.direction != MessageDirection::Inbox)
      return refuse(TransactionErrorCode::Conflict);
    found.push_back(&message);
  }
  return found;
}

TransactionResult<DecisionRequest> build_plan_decision(const WorkspaceSnapshot& manager,
                                                       const PlanRequest& request) {
  const ManagerLedgerState& ledger = manager.ledger;
  if (request.expected_configuration_revision != manager.revision)
    return refuse(TransactionErrorCode::StaleConfiguration);
  if (request.expected_ledger_revision != ledger.revision()) return refuse(TransactionErrorCode::StaleLedger);
  // A plan needs at least one operation, and answers need referenced messages. Each list may hold
  // 16 entries, not 17.
  if (request.operations.empty() || request.operations.size() > kListLimit ||
      request.messages.size() > kListLimit || request.answers.size() > kListLimit ||
      (!request.answers.empty() && request.messages.empty()))
    return refuse(TransactionErrorCode::InvalidRequest);
  if (auto measured = measure_plan_request(request); !measured) return fail(measured.error());

  WorkingTasks tasks(ledger);
  std::vector<Change> changes;
  // The record keeps IDs and resulting revisions; the plan's texts go into the changes.
  PlanRecord record{1, request.planning_id, request.expected_configuration_revision, {}};
  for (const PlanOperation& operation : request.operations) {
    auto built = build_operation(manager, tasks, operation);
    if (!built) return fail(built.error());
    changes.push_back(std::move(built->change));
    record.operations.push_back(std::move(built->result));
  }
  auto messages = resolve_inbox_refs(ledger, request.messages);
  if (!messages) return fail(messages.error());
  // A message that is no longer pending has been dealt with, so a plan cannot resolve it again.
  for (const ManagerMessage* message : *messages)
    if (!std::holds_alternative<processing::Pending>(message->processing))
      return refuse(TransactionErrorCode::Conflict);
  auto answers = build_answer_messages(ledger, request.messages, *messages, request.answers);
  if (!answers) return fail(answers.error());
  std::ranges::move(*answers, std::back_inserter(changes));
  // One change resolves the referenced messages together, answered or not. Two operations, three
  // messages and one answer thus make 2 + 1 + 1 = 4 changes.
  if (!request.messages.empty())
    changes.emplace_back(change::Message{message_event::ResolveInbox{request.messages}});

  std::string rationale = write_plan_record(record);
  if (rationale.size() > kPlanRecordCap) return refuse(TransactionErrorCode::TooLarge);
  const std::string key = std::string(kPlanKeyPrefix) + request.planning_id;
  return DecisionRequest{key, key, request.expected_ledger_revision, std::move(rationale),
                         std::move(changes)};
}

}  // namespace velbrin::manager
