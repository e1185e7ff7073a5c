// Decisions as a whole: idempotency, revisions, the rules across changes, the commit against a
// Manager record, and the life cycle of a task through its phases.
#include <gtest/gtest.h>

#include "ledger/dependency_graph.h"
#include "ledger/run_checks.h"
#include "ledger_test_support.h"

namespace velbrin::manager {
namespace {

using namespace ledger_testing;

// Builds a record that passes the checks made on commit: its revision is 7, which the commit tests
// pass as the expected configuration revision, and it links only project "p". The ledger is taken
// by value and moved in, so the record owns its own state.
WorkspaceSnapshot record_with(ManagerLedgerState ledger = {}) {
  WorkspaceSnapshot record;
  record.version = 3;
  record.id = "manager-test";
  record.settings = ManagerSettings{"Mgr", "/work/manager", ManagerAgentKind::ClaudeCode};
  record.revision = 7;
  record.projects = {{"p", ManagerProject{}}};
  record.ledger = std::move(ledger);
  return record;
}

// Reads the expected revision from the state at call time, so the request is current unless the
// ledger moves before it is used. The operation ID is derived from the event, so distinct events
// get distinct operation IDs: event "e1" gives "op-e1".
DecisionRequest decision_on(const ManagerLedgerState& state, std::string event, std::vector<Change> changes) {
  return DecisionRequest{event, "op-" + event, state.revision(), "why", std::move(changes)};
}

TEST(LedgerDecision, RepeatedSourceEventReturnsTheStoredOutcome) {
  LedgerDriver ledger;
  DecisionRequest first{"plan:1", "op-1", 0, "why", {create_task("t")}};
  auto outcome = apply_decision(ledger.state, first);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->revision, 1u);
  // Cloned after the first decision, so the comparison below shows any trace that the repeat might
  // leave in the ledger.
  const ManagerLedgerState before = clone_ledger_state(ledger.state);
  // Only the event matches the first request. The expected revision 9 against an actual 1 and the
  // empty reason would each be refused for a new event, so a success here means that the event
  // lookup comes before those checks.
  DecisionRequest repeat{"plan:1", "other-op", 9, "", {create_task("u")}};
  auto again = apply_decision(ledger.state, repeat);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *outcome);
  EXPECT_TRUE(ledger_state_equals(before, ledger.state));
  EXPECT_EQ(find_operation(ledger.state, "plan:1"), *outcome);
  // An event that was never decided gives an empty result, not a default outcome.
  EXPECT_FALSE(find_operation(ledger.state, "plan:2"));
}

TEST(LedgerDecision, EmptyDecisionRaisesTheRevision) {
  LedgerDriver ledger;
  // A decision without changes is still recorded and takes the revision from 0 to 1, so callers
  // can't use the revision as a sign that tasks or runs changed.
  auto outcome = ledger.ok({});
  EXPECT_EQ(outcome.revision, 1u);
  EXPECT_TRUE(outcome.prepared_runs.empty());
  EXPECT_EQ(ledger.state.revision(), 1u);
}

TEST(LedgerDecision, StaleRevisionAndRequiredFields) {
  LedgerDriver ledger;
  // Five empty decisions bring the ledger to revision 5, which makes 4 stale in the first request
  // and 5 current in the two after it.
  for (int i = 0; i < 5; ++i) ledger.ok({});
  auto stale = apply_decision(ledger.state, DecisionRequest{"e", "o", 4, "why", {}});
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error(), LedgerError(ledger_error::StaleRevision{4, 5}));
  EXPECT_EQ(ledger_error_text(stale.error()), "ledger revision 5 does not match expected 4");
  // A reason made up of only a space and a tab counts as empty. The expected revision is current
  // here, so the refusal can come only from the blank field.
  auto blank = apply_decision(ledger.state, DecisionRequest{"e", "o", 5, " \t", {}});
  EXPECT_EQ(ledger_error_text(blank.error()), "empty required field");
  // Event "e" was refused twice and so is still new, but "op-1" was used by one of the driver's
  // five decisions. An operation ID stays bound to the event that first used it.
  auto reused = apply_decision(ledger.state, DecisionRequest{"e", "op-1", 5, "why", {}});
  EXPECT_EQ(ledger_error_text(reused.error()), "operation ID already belongs to another event");
}

TEST(LedgerDecision, FailedChangeDropsEarlierChangesOfTheDecision) {
  LedgerDriver ledger;
  // The third change collides with the task created by the first, so changes see the effects of
  // those before them in the same decision. The refusal must then take back both the task and the
  // goal.
  EXPECT_EQ(ledger.refused({create_task("t"), change::CreateGoal{"g", "o", "a"}, create_task("t")}),
            "duplicate task ID");
  EXPECT_TRUE(ledger.state.tasks.empty());
  EXPECT_TRUE(ledger.state.goals.empty());
}

TEST(LedgerDecision, PreparedRunsInChangeOrder) {
  LedgerDriver ledger;
  ledger.ok({create_task("t"), create_task("u")});
  // The outcome pairs each run ID with the input from its request. Callers may rely on the order
  // of the changes, as "r1" comes before "r2" here.
  auto outcome = ledger.ok({change::PrepareRun{request("r1", "t")}, change::PrepareRun{request("r2", "u")}});
  ASSERT_EQ(outcome.prepared_runs.size(), 2u);
  EXPECT_EQ(outcome.prepared_runs[0].first, "r1");
  EXPECT_EQ(outcome.prepared_runs[1].first, "r2");
  EXPECT_EQ(outcome.prepared_runs[1].second, request("r2", "u").input);
  // Preparing a run already moves its task to dispatching and makes that run the latest one,
  // before any delivery is recorded.
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::dispatching);
  EXPECT_EQ(ledger.state.tasks.at("t").latest_run, "r1");
}

TEST(LedgerDecision, TaskLifeCycleThroughAcceptance) {
  LedgerDriver ledger;
  ledger.with_legacy_run();
  const RunRef r = legacy_ref();
  // Delivery goes to Sending before the start is recorded, and the task turns to executing only
  // with the Started change.
  ledger.ok({change::RecordDelivery{"r", DeliveryState::Sending}});
  ledger.ok({change::Started{r}});
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::executing);
  // A confirmed stop without a report puts the task back to ready, since there is no result to
  // judge yet. The report that follows moves it on to awaiting_acceptance, so a report may arrive
  // after the stop.
  ledger.ok({change::ConfirmStopped{r, "exited 0"}});
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::ready);
  ledger.ok({change::Report{r, "all done"}});
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::awaiting_acceptance);
  // Acceptance names the task, the run and the task revision it covers, here revision 1, together
  // with the evidence that is kept on the task.
  ledger.ok({change::AcceptTask{"t", "r", 1, "reviewed"}});
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::accepted);
  EXPECT_EQ(ledger.state.tasks.at("t").acceptance_evidence, "reviewed");
  // A new spec reopens an accepted task. The evidence belonged to revision 1, so it is cleared
  // when revision 2 becomes current; otherwise it would seem to cover work that nobody has
  // accepted.
  ledger.ok({change::ReviseTask{"t", spec("2")}});
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::ready);
  EXPECT_FALSE(ledger.state.tasks.at("t").acceptance_evidence);
  EXPECT_EQ(ledger.state.tasks.at("t").current_revision(), 2u);
}

TEST(LedgerDecision, RevisionsKeepPhaseOfTheLiveRun) {
  LedgerDriver ledger;
  ledger.with_legacy_run();
  // Both revisions land in one decision, taking the task from revision 1 to 3. The prepared run is
  // still live, so the phase stays dispatching and does not fall back to ready.
  ledger.ok({change::ReviseTask{"t", spec("2")}, change::ReviseTask{"t", spec("3")}});
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::dispatching);
  // The 3 is the revision that this change builds on, and the result is revision 4.
  ledger.ok({change::ReviseTaskDependencies{"t", 3, {}}});
  const Task& task = ledger.state.tasks.at("t");
  EXPECT_EQ(task.current_revision(), 4u);
  // Revision 4 sits at index 3. A change of dependencies alone carries the previous spec forward,
  // and a change of spec adds a dependency entry too, so both histories keep the same length.
  EXPECT_EQ(task.spec_revisions[3], spec("3"));
  EXPECT_EQ(task.dependency_revisions.size(), 4u);
}

TEST(LedgerDecision, RetirementHandsTheTaskBack) {
  LedgerDriver ledger;
  ledger.with_owned_run();
  // Retiring a run that was never attempted frees the task: it returns to ready and accepts a new
  // run under another ID.
  auto outcome = ledger.ok({change::RetireUnattemptedRun{owned_ref()}});
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::ready);
  // The run stores the source event of the decision that retired it, here the driver's third.
  EXPECT_EQ(ledger.state.runs.at("r").retired_by, "event-3");
  // The task may run again.
  ledger.ok({change::PrepareRun{request("r2", "t")}});
}

TEST(LedgerDecision, LaterChangeOfTheSameDecisionCannotUndoARetirementProof) {
  // The retirement comes first and would pass on its own. The inbox question for the same run,
  // added after it, breaks the condition it rests on, so the condition has to hold for the
  // decision's final state and not just at the moment of the change.
  LedgerDriver ledger;
  ledger.with_owned_run();
  EXPECT_EQ(ledger.refused(
                {change::RetireUnattemptedRun{owned_ref()},
                 append(draft("m", MessageDirection::Inbox, message_kind::Question{}, "t", owned_ref()))}),
            "Run has cancellation or external message signals; reconcile instead of retiring");
}

TEST(LedgerDecision, MessagesFlowAndRepeatedAppendIsHarmless) {
  LedgerDriver ledger;
  ledger.with_legacy_run();
  const MessageDraft question =
      draft("q", MessageDirection::Outbox, message_kind::Question{}, "t", legacy_ref());
  ledger.ok({append(question)});
  // Appending the identical draft again is accepted as a decision but adds no message and uses up
  // no sequence number, which is why the answer further down gets sequence 2 and not 3.
  ledger.ok({append(question)});
  EXPECT_EQ(ledger.state.messages.size(), 1u);
  // A message reference carries the sequence as well as the ID and attribution, so it has to match
  // the number given on append.
  const MessageRef q{"q", 1, question.attribution};
  ledger.ok({change::Message{message_event::AcknowledgeReceipt{q}}});
  ledger.ok({change::Message{message_event::AcknowledgeProcessing{q}}});
  // The acknowledgement keeps its source event. Two decisions set up the run, two append the
  // question and one acknowledges receipt, so processing is acknowledged by the sixth.
  EXPECT_EQ(ledger.state.messages.at("q").processing, MessageProcessing(processing::Acknowledged{"event-6"}));
  // An inbox message counts as received as soon as it is appended, with no receipt acknowledgement
  // of its own.
  ledger.ok({append(draft("a", MessageDirection::Inbox, message_kind::Answer{"q"}, "t", legacy_ref()))});
  EXPECT_EQ(ledger.state.messages.at("a").sequence, 2u);
  EXPECT_TRUE(ledger.state.messages.at("a").received);
  ledger.ok({change::Message{message_event::ResolveInbox{{MessageRef{"a", 2, question.attribution}}}}});
}

TEST(LedgerDecision, ReceiptNotificationPointsAtItsExactReceipt) {
  LedgerDriver ledger;
  ledger.with_legacy_run();
  ledger.ok({change::RecordDelivery{"r", DeliveryState::Sending}});
  ledger.ok({change::Started{legacy_ref()}});  // event-4
  MessageDraft note =
      draft("run-receipt-notification:event-4", MessageDirection::Inbox,
            message_kind::RunReceiptNotification{"event-4", ReceiptKind::Started}, "t", legacy_ref());
  note.body = "Original Run started receipt recorded.";
  ledger.ok({append(note)});
  // The ID and the receipt source change together, so they still agree with each other and only
  // the lookup of the event can fail. As "event-4" is a prefix of "event-4x", this also shows that
  // the source is matched in full.
  note.id = "run-receipt-notification:event-4x";
  std::get<message_kind::RunReceiptNotification>(note.kind).receipt_source = "event-4x";
  EXPECT_EQ(ledger.refused({append(note)}), "receipt notification source is not committed");
}

TEST(LedgerDecision, CommandRunWalksItsPhases) {
  LedgerDriver ledger;
  ledger.with_command_run(3);
  const RunRef r = owned_ref();
  // The command events are applied in the order of a real launch: prompt begun, child spawned,
  // input written, session bound, result, exit. Each is its own decision, so every intermediate
  // state has to be valid by itself.
  ledger.ok({change::NativeCommand{r, native_command::BeginLaunchPrompt{}}});
  ledger.ok({change::NativeCommand{r, native_command::ChildSpawned{77}}});
  ledger.ok({change::NativeCommand{r, native_command::Written{}}});
  ledger.ok({change::NativeCommand{r, native_command::SessionBound{kUuidA}}});
  // The true flag marks the result as an error or denial, and the run records a failure even
  // though the text is "ok".
  ledger.ok({change::NativeCommand{r, native_command::Result{"ok", true}}});
  // An exit without a code still marks the command as exited.
  ledger.ok({change::NativeCommand{r, native_command::Exited{std::nullopt}}});
  // The qualified name is needed because a TEST body is a member of a class derived from
  // testing::Test, whose own member Run would be found first.
  const manager::Run& run = ledger.state.runs.at("r");
  EXPECT_EQ(run.delivery, DeliveryState::Sent);
  // Session, result and exit are kept beside the phase, which stays at written after all three.
  EXPECT_EQ(run.command->phase, CommandPhase::written);
  EXPECT_EQ(run.command->pid, 77u);
  EXPECT_EQ(run.command->failure, "native Agent reported an error or permission denial");
  EXPECT_TRUE(run.command->exited);
}

TEST(LedgerDecision, StagedInputAndClaudeTurn) {
  LedgerDriver ledger;
  ledger.with_launched_owned_run();
  const RunRef r = owned_ref();
  // Every step of the staged input and of the Claude turn carries this same stamp, which ties them
  // to one another.
  const ControlStamp ctl{"ctl", 3};
  // Delivery follows the input events without a RecordDelivery change: Begin sets Sending and
  // Written sets Sent. Consumption and submission are separate steps after that.
  ledger.ok({change::NativeInput{r, native_input::Begin{ctl, "prompt visible"}}});
  EXPECT_EQ(ledger.state.runs.at("r").delivery, DeliveryState::Sending);
  ledger.ok({change::NativeInput{r, native_input::Written{ctl}}});
  EXPECT_EQ(ledger.state.runs.at("r").delivery, DeliveryState::Sent);
  ledger.ok({change::NativeInput{r, native_input::Consumed{ctl, "echoed"}}});
  ledger.ok({change::NativeInput{r, native_input::BeginSubmit{ctl}}});
  ledger.ok({change::NativeInput{r, native_input::Submitted{ctl}}});
  // The typed input had CR LF and a tab: the prompt Claude saw has LF and four spaces.
  EXPECT_EQ(
      ledger.refused({change::ObserveClaudeTurn{r, claude_turn::PromptSubmitted{ctl, "do the task\n\tnow"}}}),
      "duplicate or mismatched Claude prompt");
  // The refused prompt above left no observation behind, so a stop has nothing to belong to yet.
  EXPECT_EQ(ledger.refused({change::ObserveClaudeTurn{r, claude_turn::StopHook{ctl, false}}}),
            "Claude Stop hook has no observed prompt");
  ledger.ok({change::ObserveClaudeTurn{r, claude_turn::PromptSubmitted{ctl, "do the task\n    now"}}});
  ledger.ok({change::ObserveClaudeTurn{r, claude_turn::StopHook{ctl, false}}});
  EXPECT_EQ(ledger.state.runs.at("r").claude_stop_observation, false);
  // The first stop reported false, yet a second is refused. The run therefore tells an observed
  // false from no observation, and the first value stands.
  EXPECT_EQ(ledger.refused({change::ObserveClaudeTurn{r, claude_turn::StopHook{ctl, true}}}),
            "Claude Stop hook already observed");
}

TEST(LedgerDecision, DirectoryBindingsInForceDemandADirectoryForEveryLocalStart) {
  LedgerDriver ledger;
  ledger.ok({create_task("t"), create_task("u")});
  ledger.ok({change::PrepareRun{request("r", "t")}, change::PrepareRun{request("s", "u")}});
  const RunRef r = ref(request("r", "t"));
  const RunRef s = ref(request("s", "u"));
  // Binding and launch may share a decision as long as the binding comes first. Once one run has a
  // bound directory, the other run can't start without its own, whereas a ledger with no bindings
  // accepts such launches, as the budget test does.
  ledger.ok({change::BindLocalDirectory{r, unix_dir("/work/p")}, change::BeginNativeLaunch{r}});
  EXPECT_EQ(ledger.refused({change::BeginNativeLaunch{s}}),
            "local native start requires its host-bound directory identity");
}

// Dependencies: acceptance is read from the committed journal.
TEST(LedgerDependencies, AcceptanceIsReadFromCommittedDecisions) {
  LedgerDriver ledger;
  ledger.ok({create_task("a"), create_task("t"),
             change::ReviseTaskDependencies{"t", 1, {AcceptedTaskRevision{"a", 1}}}});
  // An unaccepted dependency is no error of the evaluation: the call succeeds and lists it as
  // pending. Revision 2 of "t" is asked for because the dependency was added by revising revision
  // 1.
  auto pending = evaluate_dependency_acceptance(ledger.state, "t", 2);
  ASSERT_TRUE(pending);
  ASSERT_EQ(pending->pending.size(), 1u);
  EXPECT_FALSE(pending->pending[0].superseded);
  const RunRef a = ref(request("ra", "a"));
  ledger.ok({change::PrepareRun{request("ra", "a")}});
  ledger.ok({change::RecordDelivery{"ra", DeliveryState::Sending}});
  // Here the report precedes the stop, within one decision; both are in place before "a" is
  // accepted.
  ledger.ok({change::Report{a, "done"}, change::ConfirmStopped{a, "stopped"}});
  // Acceptance and a run prepared in the same decision: the acceptance is not yet committed.
  EXPECT_EQ(
      ledger.refused({change::AcceptTask{"a", "ra", 1, "ok"}, change::PrepareRun{request("rt", "t", 2)}}),
      "task dependencies are not yet accepted");
  // The refusal above also dropped its acceptance of "a", so the same acceptance is sent again,
  // this time alone, and its source event becomes the proof that later evaluations cite.
  auto accepted = ledger.ok({change::AcceptTask{"a", "ra", 1, "ok"}});
  auto evaluation = evaluate_dependency_acceptance(ledger.state, "t", 2);
  ASSERT_TRUE(evaluation);
  ASSERT_EQ(evaluation->accepted.size(), 1u);
  EXPECT_EQ(evaluation->accepted[0].acceptance_source, accepted.source_event);
  EXPECT_EQ(evaluation->accepted[0].accepted_run, a);
  ledger.ok({change::PrepareRun{request("rt", "t", 2)}});
  // The run keeps the evaluation as it was at preparation, so it can be checked later against the
  // acceptances it was started on.
  EXPECT_EQ(ledger.state.runs.at("rt").dependencies_at_prepare, evaluation->accepted);
  // Revising the producer later leaves the acceptance standing.
  ledger.ok({change::ReviseTask{"a", spec("2")}});
  // The dependency names revision 1 of "a", and its acceptance stays in the journal after "a"
  // moves to revision 2. The prepared run stays valid and nothing becomes pending again.
  EXPECT_TRUE(check_dependency_run(ledger.state, "rt"));
  auto superseded = evaluate_dependency_acceptance(ledger.state, "t", 2);
  EXPECT_TRUE(superseded->pending.empty());
}

TEST(LedgerDependencies, GraphValidation) {
  TaskMap tasks;
  auto task_with = [](std::vector<std::vector<TaskDependency>> deps) {
    Task t;
    // The size has to be read before deps is moved from on the next line. The outer index is the
    // revision less one, so each inner list holds the dependencies of one revision.
    t.spec_revisions.assign(deps.size(), spec());
    t.dependency_revisions = std::move(deps);
    return t;
  };
  // The graph's nodes are task revisions, not tasks. Revision 2 of "a" may depend on revision 1 of
  // "a", and the chain c1, b1, a2, a1 ends there without a cycle.
  tasks["a"] = task_with({{}, {AcceptedTaskRevision{"a", 1}}});
  tasks["b"] = task_with({{AcceptedTaskRevision{"a", 2}}});
  tasks["c"] = task_with({{AcceptedTaskRevision{"b", 1}}});
  EXPECT_TRUE(validate_task_dependency_graph(tasks));
  // Closes the chain into a loop across three tasks: a1 needs c1, c1 needs b1, b1 needs a2 and a2
  // needs a1.
  tasks["a"].dependency_revisions[0] = {AcceptedTaskRevision{"c", 1}};
  EXPECT_EQ(ledger_error_text(validate_task_dependency_graph(tasks).error()),
            "cyclic task revision dependencies");
  // A loop within a single task is found as well: a1 needs a2 while a2 still needs a1.
  tasks["a"].dependency_revisions[0] = {AcceptedTaskRevision{"a", 2}};
  EXPECT_EQ(ledger_error_text(validate_task_dependency_graph(tasks).error()),
            "cyclic task revision dependencies");
  // Leaves "a" with two specs but only one dependency list.
  tasks["a"].dependency_revisions.pop_back();
  EXPECT_EQ(ledger_error_text(validate_task_dependency_graph(tasks).error()),
            "task/dependency history length mismatch");
  EXPECT_TRUE(validate_task_dependency_graph(TaskMap{}));
}

// The commit against a Manager record.
TEST(LedgerCommit, ConfigurationRevisionAndReplay) {
  WorkspaceSnapshot record = record_with();
  // The record's own revision and the ledger's are compared separately. The request is current for
  // the ledger, so only the 6 against 7 can fail.
  auto stale = commit_decision(record, 6, decision_on(record.ledger, "e1", {}));
  EXPECT_EQ(stale.error(), ManagerError(manager_error::StaleRevision{6, 7}));
  EXPECT_EQ(manager_error_text(stale.error()), "Manager configuration revision 7 does not match expected 6");
  // A commit raises the ledger revision from 0 to 1 but leaves the record's at 7, so further
  // commits keep passing 7.
  auto first = commit_decision(record, 7, decision_on(record.ledger, "e1", {create_task("t")}));
  ASSERT_TRUE(first);
  // A repeat is answered before either revision is compared.
  auto repeat = commit_decision(record, 1, DecisionRequest{"e1", "x", 40, "y", {}});
  EXPECT_EQ(*repeat, *first);
  // The configuration revision matches, so the check reaches the ledger, whose own error comes
  // back wrapped in a Manager error.
  auto ledger_stale = commit_decision(record, 7, DecisionRequest{"e2", "o2", 0, "y", {}});
  EXPECT_EQ(ledger_stale.error(), ManagerError(manager_error::Ledger{ledger_error::StaleRevision{0, 1}}));
}

TEST(LedgerCommit, LinkedProjectsAndRecordChecks) {
  WorkspaceSnapshot record = record_with();
  auto unlinked = commit_decision(record, 7, decision_on(record.ledger, "e1", {create_task("t", "q")}));
  EXPECT_EQ(unlinked.error(), ManagerError(manager_error::UnlinkedProject{"q"}));
  EXPECT_TRUE(record.ledger.tasks.empty());
  ASSERT_TRUE(commit_decision(record, 7, decision_on(record.ledger, "e1", {create_task("t")})));
  // Unlinking after the task exists shows that the project is checked when a run is prepared, not
  // only when the task is created.
  record.projects.clear();
  // A cancellation request is not checked for its project; an outbox question is.
  ASSERT_TRUE(
      commit_decision(record, 7, decision_on(record.ledger, "e2", {change::PrepareRun{request("r", "t")}}))
          .error() == ManagerError(manager_error::UnlinkedProject{"p"}));
  record.projects = {{"p", {}}};
  // A refusal is not stored under its event, so "e2" can be decided again once the project is
  // linked.
  ASSERT_TRUE(
      commit_decision(record, 7, decision_on(record.ledger, "e2", {change::PrepareRun{request("r", "t")}})));
  record.projects.clear();
  EXPECT_TRUE(commit_decision(
      record, 7,
      decision_on(
          record.ledger, "e3",
          {append(draft("c", MessageDirection::Outbox, message_kind::CancelRequest{}, "t", legacy_ref()))})));
  auto question =
      commit_decision(record, 7,
                      decision_on(record.ledger, "e4",
                                  {append(draft("q", MessageDirection::Outbox, message_kind::Question{}))}));
  EXPECT_EQ(question.error(), ManagerError(manager_error::UnlinkedProject{"p"}));
}

TEST(LedgerCommit, WorkerProtocolMustBelongToThisManager) {
  WorkspaceSnapshot record = record_with();
  ASSERT_TRUE(commit_decision(record, 7, decision_on(record.ledger, "e1", {create_task("t")})));
  WorkerReceiptProtocol other = protocol(2);
  // Only the manager ID differs from the helper's protocol. It no longer equals the record's ID,
  // "manager-test", so the run is not created.
  other.manager_id = "manager-other";
  auto refused = commit_decision(
      record, 7,
      decision_on(record.ledger, "e2", {change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), other}}));
  EXPECT_EQ(invalid_sentence(refused.error()), "Worker protocol belongs to another Manager");
  EXPECT_TRUE(record.ledger.runs.empty());
}

TEST(LedgerCommit, ManagerSessionMustMatchTheSettings) {
  WorkspaceSnapshot record = record_with();
  // The doubled and the trailing slash are ignored when the workspace is compared with
  // "/work/manager" in the settings.
  ManagerSessionLaunch launch{ManagerSessionRef{{"s"}, "l", kUuidM, 0}, ManagerAgentKind::ClaudeCode,
                              "/work//manager/", unix_dir("/work/manager")};
  ASSERT_TRUE(
      commit_decision(record, 7, decision_on(record.ledger, "e1", {change::BeginManagerSession{launch}})));
  WorkspaceSnapshot other = record_with();
  // Letter case does count in the comparison. A fresh record is used so that the session begun
  // above can't be the cause of the refusal.
  launch.workspace = "/work/Manager";
  auto refused =
      commit_decision(other, 7, decision_on(other.ledger, "e1", {change::BeginManagerSession{launch}}));
  EXPECT_EQ(invalid_sentence(refused.error()), "Manager launch differs from original workspace/profile");
}

TEST(LedgerCommit, LocalNativeLaunchBudget) {
  WorkspaceSnapshot record = record_with();
  record.native_launch_budget = launch_budget::Limited{2};
  ASSERT_TRUE(
      commit_decision(record, 7,
                      decision_on(record.ledger, "e1",
                                  {create_task("a"), create_task("b"), create_task("c"), create_task("d")})));
  // Four prepared runs pass under a limit of two, because the budget counts launch attempts and
  // not preparations.
  ASSERT_TRUE(commit_decision(
      record, 7,
      decision_on(record.ledger, "e2",
                  {change::PrepareRun{request("ra", "a")}, change::PrepareRun{request("rb", "b")},
                   change::PrepareRun{request("rc", "c")}, change::PrepareRun{request("rd", "d")}})));
  ASSERT_TRUE(commit_decision(
      record, 7, decision_on(record.ledger, "e3", {change::BeginNativeLaunch{ref(request("ra", "a"))}})));
  // One attempt is recorded and two are requested, making three against a limit of two. The
  // decision fails as a whole: "rb" is not launched either, although it would have fitted alone.
  auto refused = commit_decision(record, 7,
                                 decision_on(record.ledger, "e4",
                                             {change::BeginNativeLaunch{ref(request("rb", "b"))},
                                              change::BeginNativeLaunch{ref(request("rc", "c"))}}));
  EXPECT_EQ(refused.error(), ManagerError(manager_error::LocalNativeLaunchBudgetExceeded{2, 1, 2}));
  EXPECT_EQ(manager_error_text(refused.error()),
            "local native launch budget 2 exceeded: 1 attempts already recorded, 2 requested");
  EXPECT_FALSE(record.ledger.runs.at("rb").native_launch_attempted);
  // One recorded attempt plus one requested equals the limit, which is still allowed.
  ASSERT_TRUE(commit_decision(
      record, 7, decision_on(record.ledger, "e5", {change::BeginNativeLaunch{ref(request("rb", "b"))}})));
  EXPECT_EQ(local_native_launch_attempts(record.ledger), 2u);
  // Lowering the limit below the count does not block a decision that launches nothing.
  record.native_launch_budget = launch_budget::Limited{1};
  EXPECT_TRUE(commit_decision(record, 7, decision_on(record.ledger, "e6", {})));
}

TEST(LedgerCommit, OlderRecordsAreUpgradedByTheirFirstDecision) {
  WorkspaceSnapshot record = record_with();
  record.version = 1;
  // An empty decision is enough to upgrade the record, and version 1 becomes 2, not 3. A record
  // already at 3 keeps its version.
  ASSERT_TRUE(commit_decision(record, 7, decision_on(record.ledger, "e1", {})));
  EXPECT_EQ(record.version, 2u);
  WorkspaceSnapshot current = record_with();
  ASSERT_TRUE(commit_decision(current, 7, decision_on(current.ledger, "e1", {})));
  EXPECT_EQ(current.version, 3u);
}

}  // namespace
}  // namespace velbrin::manager
