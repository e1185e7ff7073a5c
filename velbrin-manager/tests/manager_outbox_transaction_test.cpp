/*
 * Drives outbox requests through handle_manager_request against a manager record on disk and
 * checks what is queued, refused or replayed. OutboxManager prepares that record and builds
 * requests carrying its present revisions, and its code helpers reduce an answer to "ok" or the
 * name of an error. Other tests cover the rules of the stored request record, size counting under
 * JSON escapes and a race between two processes. Accepted requests change the record that a test
 * keeps using, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "manager_run_fixture.h"
#include "manager_storage/outbox_transaction.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;
using Code = TransactionErrorCode;
namespace om = outbox_message;

// The first Manager of the fixture: project "p" linked, task "t" at revision 1 and its run "r";
// an inbox question "m1" about run "r".
struct OutboxManager {
  // Members are initialised in declaration order, and run is built from m, so m has to stay above
  // it.
  TwoManagers m;
  PlanningScope scope;
  RunRef run = ledger_testing::ref(m.run_request());
  MessageRef question;

  // Commits the question through a host decision rather than editing the ledger. The sequence of
  // "m1" is given by the ledger, so question can be filled in only after the commit, from the
  // updated snapshot.
  OutboxManager() {
    auto open = open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open) << error_text(open);
    scope = PlanningScope{m.root, m.first.id, open->record_path};
    const MessageAttribution about_run{"t", 1, run};
    EXPECT_TRUE(commit_host_decision(
        *open, open->snapshot.revision,
        DecisionRequest{"asked",
                        "asked",
                        open->snapshot.ledger.revision(),
                        "a question",
                        {ledger_testing::append(MessageDraft{"m1", about_run, MessageDirection::Inbox,
                                                             message_kind::Question{}, "which?"})}}));
    question = MessageRef{"m1", open->snapshot.ledger.messages.at("m1").sequence, about_run};
  }

  // Opens the record afresh on each call and returns the snapshot by value, so the opened manager
  // is gone before the caller sends its next request.
  WorkspaceSnapshot record() const {
    auto open = open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open) << error_text(open);
    return open->snapshot;
  }
  // Takes both expected revisions from the record as it stands now, so the request is not stale
  // unless a test alters it or commits something in between.
  OutboxRequest request(std::string id, OutboxMessage message) const {
    const WorkspaceSnapshot now = record();
    return OutboxRequest{std::move(id), now.revision, now.ledger.revision(), std::move(message)};
  }
  om::FollowUp follow_up(std::string body = "please go on") const {
    return om::FollowUp{"t", 1, run, question, std::move(body)};
  }
  // The error value serves as the index into the table of names, so the expectations can be
  // written as text.
  std::string code(OutboxRequest request) const {
    auto result = handle_manager_request(scope, std::move(request));
    return result ? "ok" : std::string(kTransactionErrorCodeNames[static_cast<std::size_t>(result.error())]);
  }
  std::string code(std::string id, OutboxMessage message) const {
    return code(request(std::move(id), message));
  }
};

std::string result_text(const OutboxRequestResult& result) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  EXPECT_TRUE(write_outbox_request_result(writer, result));
  return out;
}

TEST(OutboxRequestTransaction, QueuesOnceAndReplaysTheFirstResult) {
  OutboxManager o;
  const OutboxRequest request = o.request("req-1", o.follow_up());
  auto first = handle_manager_request(o.scope, request);
  ASSERT_TRUE(first) << static_cast<int>(first.error());
  const WorkspaceSnapshot after = o.record();
  // The message id is derived from the request id: "req-1" becomes
  // "manager-request-message:req-1".
  const ManagerMessage& queued = after.ledger.messages.at("manager-request-message:req-1");
  EXPECT_EQ(queued.draft,
            (MessageDraft{"manager-request-message:req-1", MessageAttribution{"t", 1, o.run},
                          MessageDirection::Outbox, message_kind::FollowUp{"m1"}, "please go on"}));
  // The decision's rationale holds the request as a compact JSON record, including the full
  // reference of the message it follows. It leaves out the body, which lives in the queued
  // message.
  EXPECT_EQ(
      after.ledger.decisions.back().rationale,
      R"({"version":1,"request_id":"req-1","configuration_revision":1,"previous":{"id":"m1","sequence":)" +
          std::to_string(o.question.sequence) +
          R"(,"attribution":{"task_id":"t","task_revision":1,"run":{"run_id":"r","task_revision":1,)"
          R"("launch_id":"launch-r"}}}})");
  // One accepted request makes one ledger step, so the reported revision is the expected one plus
  // 1.
  EXPECT_EQ(
      result_text(*first),
      R"({"historical":false,"configuration_revision":1,"ledger_revision":)" +
          std::to_string(request.expected_ledger_revision + 1) +
          R"(,"request_id":"req-1","message":{"id":)"
          R"("manager-request-message:req-1","sequence":)" +
          std::to_string(queued.sequence) +
          R"(,"attribution":{"task_id":"t","task_revision":1,"run":{"run_id":"r","task_revision":1,)"
          R"("launch_id":"launch-r"}}},"kind":"follow_up","disposition":"saved","delivery_attempted":false})");

  // The file's bytes after the first commit are kept, to show below that a replay writes nothing.
  const std::string stored = read_file(o.scope.manager_record_path);
  OutboxRequest repeated = request;
  // Ledger revision 0 is out of date and the message is now a cancellation, yet the call still
  // succeeds. A known request id is answered from its stored decision before the ledger revision
  // or the new message counts.
  repeated.expected_ledger_revision = 0;
  repeated.message = om::CancelRequest{o.run, "stop"};
  auto again = handle_manager_request(o.scope, repeated);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->historical);
  // The replayed answer differs from the first one in the historical flag alone.
  OutboxRequestResult expected = *first;
  expected.historical = true;
  EXPECT_EQ(*again, expected);
  EXPECT_EQ(read_file(o.scope.manager_record_path), stored);
}

TEST(OutboxRequestTransaction, EveryRefusalHasItsCode) {
  OutboxManager o;
  // 70'000 bytes is over the 65'536 accepted for a body. Both stale requests carry it and still
  // get the stale code, so revisions are checked before the body's size.
  const std::string huge(70'000, 'x');
  OutboxRequest stale_config = o.request("stale-1", o.follow_up(huge));
  ++stale_config.expected_configuration_revision;
  EXPECT_EQ(o.code(stale_config), "stale_configuration");
  OutboxRequest stale_ledger = o.request("stale-2", o.follow_up(huge));
  --stale_ledger.expected_ledger_revision;
  EXPECT_EQ(o.code(stale_ledger), "stale_ledger");

  // Each altered reference differs from an existing one in a single field, so a refusal can be
  // traced to that field: a wrong launch or sequence is a conflict, an unknown run id is not
  // found.
  RunRef other_launch = o.run;
  other_launch.launch_id = "another";
  RunRef unknown_run = o.run;
  unknown_run.run_id = "nobody";
  MessageRef wrong_sequence = o.question;
  ++wrong_sequence.sequence;
  struct Case {
    std::string id;
    OutboxMessage message;
    std::string code;
  };
  // The rows run in order against one manager. "cancel-1" has to come before "cancel-2", because
  // the second cancellation of the same run is what conflicts. "body-spaces" is both blank and too
  // long at 70'000 bytes, and its invalid_request shows that blankness is judged before size.
  // "run-less" conflicts because its preceding message is about run "r" while the follow-up names
  // no run.
  const Case cases[] = {
      {"", o.follow_up(), "invalid_request"},
      {std::string(129, 'a'), o.follow_up(), "invalid_request"},
      {"a b", o.follow_up(), "invalid_request"},
      {"a:b", o.follow_up(), "invalid_request"},
      {"rev-0", om::FollowUp{"t", 0, std::nullopt, std::nullopt, "b"}, "invalid_request"},
      {"long-task", om::FollowUp{std::string(257, 't'), 1, std::nullopt, std::nullopt, "b"}, "too_large"},
      {"blank-task", om::FollowUp{" \t", 1, std::nullopt, std::nullopt, "b"}, "invalid_request"},
      {"unknown-task", om::FollowUp{"nope", 1, std::nullopt, std::nullopt, "b"}, "not_found"},
      {"body-max", o.follow_up(std::string(65'536, 'b')), "ok"},
      {"body-over", o.follow_up(std::string(65'537, 'b')), "too_large"},
      {"body-spaces", o.follow_up(std::string(70'000, ' ')), "invalid_request"},
      {"launch", om::FollowUp{"t", 1, other_launch, std::nullopt, "b"}, "conflict"},
      {"no-run", om::FollowUp{"t", 1, unknown_run, std::nullopt, "b"}, "not_found"},
      {"sequence", om::FollowUp{"t", 1, o.run, wrong_sequence, "b"}, "conflict"},
      {"run-less", om::FollowUp{"t", 1, std::nullopt, o.question, "b"}, "conflict"},
      {"cancel-unknown", om::CancelRequest{unknown_run, "stop"}, "not_found"},
      {"cancel-launch", om::CancelRequest{other_launch, "stop"}, "conflict"},
      {"cancel-blank", om::CancelRequest{o.run, "  "}, "invalid_request"},
      {"cancel-1", om::CancelRequest{o.run, "stop"}, "ok"},
      {"cancel-2", om::CancelRequest{o.run, "stop again"}, "conflict"},
      {std::string(128, 'a'), o.follow_up(), "ok"},
  };
  // This overload builds the request anew for each row, so a row that was accepted does not make
  // the next one stale. The label is cut to 20 characters because some ids are 128 or 129 long.
  for (const Case& c : cases) EXPECT_EQ(o.code(c.id, c.message), c.code) << c.id.substr(0, 20);
}

TEST(OutboxRequestTransaction, ConflictsWithWhatTheLedgerAlreadyHolds) {
  OutboxManager o;
  {
    auto open = open_locked_manager(o.m.root, o.m.first.id);
    ASSERT_TRUE(open);
    // Plants an inbox message under the very id that request "planted" would derive for its own
    // message. The decision has another source event, "taken", so the later request meets an
    // occupied id and not an earlier answer to replay.
    ASSERT_TRUE(commit_host_decision(
        *open, open->snapshot.revision,
        DecisionRequest{
            "taken",
            "taken",
            open->snapshot.ledger.revision(),
            "planted",
            {ledger_testing::append(ledger_testing::draft("manager-request-message:planted",
                                                          MessageDirection::Inbox, message_kind::Question{})),
             ledger_testing::append(ledger_testing::draft("elsewhere", MessageDirection::Inbox,
                                                          message_kind::Question{}, "t"))}}));
  }
  EXPECT_EQ(o.code("planted", o.follow_up()), "conflict");
  const WorkspaceSnapshot now = o.record();
  const ManagerMessage& elsewhere = now.ledger.messages.at("elsewhere");
  const MessageRef without_run{"elsewhere", elsewhere.sequence, elsewhere.draft.attribution};
  // The preceding message has no run while the follow-up names one.
  EXPECT_EQ(o.code("mixed", om::FollowUp{"t", 1, o.run, without_run, "b"}), "conflict");
  // The same preceding message is accepted once the follow-up drops its run, since the two
  // attributions then agree.
  EXPECT_EQ(o.code("plain", om::FollowUp{"t", 1, std::nullopt, without_run, "b"}), "ok");
  {
    // This comes last because the follow-ups above need the project of task "t" to be linked. The
    // task itself stays in the ledger, so the refusal below is a conflict and not not_found.
    auto open = open_locked_manager(o.m.root, o.m.first.id);
    ASSERT_TRUE(open);
    ASSERT_TRUE(commit_configuration_change(*open, open->snapshot.revision, {config_edit::UnlinkProject{"p"}},
                                            TwoManagers::AnyProject{}));
  }
  EXPECT_EQ(o.code("unlinked", om::FollowUp{"t", 1, std::nullopt, std::nullopt, "b"}), "conflict");
}

TEST(OutboxRequestTransaction, TheStoredRecordIsReadByItsRules) {
  struct Case {
    std::string text;
    bool readable;
  };
  // A record may be an object or an array of its fields in order. An object may leave out
  // "previous", but the array has to hold all four places, so [1,"r1",3] is refused. Unknown and
  // repeated keys are refused, also inside nested objects, and a run without its launch_id does
  // not read.
  const Case cases[] = {
      {R"({"version":1,"request_id":"r1","configuration_revision":3})", true},
      {R"({"version":1,"request_id":"r1","configuration_revision":3,"previous":null})", true},
      {R"([1,"r1",3,null])", true},
      {R"([1,"r1",3])", false},
      {R"({"version":1,"request_id":"r1","configuration_revision":3,"extra":1})", false},
      {R"({"version":1,"request_id":"r1","request_id":"r1","configuration_revision":3})", false},
      {R"({"version":2,"request_id":"r1","configuration_revision":3})", false},
      {R"({"version":1,"request_id":")" + std::string(129, 'r') + R"(","configuration_revision":3})", false},
      {R"({"version":1,"request_id":"r1","configuration_revision":3,"previous":{"id":"m","sequence":1,)"
       R"("attribution":{"task_id":"t","task_revision":1}}})",
       true},
      {R"({"version":1,"request_id":"r1","configuration_revision":3,"previous":{"id":"m","sequence":1,)"
       R"("attribution":{"task_id":"t","task_revision":1,"run":{"run_id":"r","task_revision":1}}}})",
       false},
      {R"({"version":1,"request_id":"r1","configuration_revision":3,"previous":{"id":"m","sequence":1,)"
       R"("attribution":["t",1,null],"x":0}})",
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(read_request_record(c.text).has_value(), c.readable) << c.text;
  // A left-out "previous" and an explicit null give equal records.
  EXPECT_EQ(
      *read_request_record(R"({"version":1,"request_id":"r1","configuration_revision":3})"),
      *read_request_record(R"({"version":1,"request_id":"r1","configuration_revision":3,"previous":null})"));
  // 524'289 bytes is one more than 512 KiB, and the refusal is reported as Conflict.
  EXPECT_EQ(read_request_record(std::string(524'289, ' ')).error(), Code::Conflict);
}

TEST(OutboxRequestTransaction, TheRequestIsCountedUpToTheCap) {
  // Measures the written size without keeping the text. The pair holds the byte count and whether
  // the cap was passed; a failed write reports 0 instead of a partial count.
  const auto counted = [](const OutboxRequest& request) {
    manager_json::CountingWriter counter = manager_json::outbox_counter(0, manager_json::kResultLimit);
    manager_json::CountingSink sink(counter);
    manager_json::JsonWriter writer(sink);
    const bool fits = write_outbox_request(writer, request).has_value();
    return std::pair{fits ? counter.count : 0, counter.exceeded};
  };
  OutboxRequest request{"r", 0, 0, om::CancelRequest{RunRef{"x", 1, "l"}, ""}};
  // The size with an empty body is the fixed cost. Later cases change only the body, so whatever
  // exceeds this figure is the body's escaped size.
  const std::uint64_t frame = counted(request).first;
  EXPECT_EQ(
      frame,
      std::string(R"({"request_id":"r","expected_configuration_revision":0,"expected_ledger_revision":0,)"
                  R"("message":{"kind":"cancel_request","run":{"run_id":"x","task_revision":1,)"
                  R"("launch_id":"l"},"body":""}})")
          .size());
  struct Case {
    std::string body;
    std::uint64_t body_bytes;
  };
  const Case cases[] = {{std::string(10'000, '\n'), 20'000},
                        {std::string(10'000, '\x01'), 60'000},
                        {[] {
                           std::string s;
                           for (int i = 0; i < 10'000; ++i) s += "\xC3\xA9";
                           return s;
                         }(),
                         20'000}};
  for (const Case& c : cases) {
    std::get<om::CancelRequest>(request.message).body = c.body;
    EXPECT_EQ(counted(request).first, frame + c.body_bytes);
  }
  // A plain "b" costs one byte, so this body fills the request to exactly the limit, which still
  // fits. The single byte added next makes the write fail.
  std::get<om::CancelRequest>(request.message).body = std::string(manager_json::kResultLimit - frame, 'b');
  EXPECT_EQ(counted(request), (std::pair<std::uint64_t, bool>{manager_json::kResultLimit, false}));
  std::get<om::CancelRequest>(request.message).body += "b";
  EXPECT_EQ(counted(request), (std::pair<std::uint64_t, bool>{0, true}));
}

TEST(OutboxRequestTransaction, CancellationResultNamesItsRun) {
  OutboxManager o;
  auto result = handle_manager_request(o.scope, o.request("cancel", om::CancelRequest{o.run, "stop"}));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->cancel_request);
  // A cancel request carries only a run reference, which has no task id, so "t" in the attribution
  // has to be found through the run.
  EXPECT_EQ(result->message.attribution, (MessageAttribution{"t", 1, o.run}));
  EXPECT_NE(result_text(*result).find(R"("kind":"cancel_request")"), std::string::npos);
  EXPECT_TRUE(check_request_result_size(*result));
}

// Two processes send the same request at once: the message is queued exactly once and both get
// the answer of that one commit.
TEST(OutboxRequestTransaction, TwoRacingProcessesQueueTheRequestOnce) {
  OutboxManager o;
  const OutboxRequest request = o.request("raced", o.follow_up());
  // Busy means that the other process is in the way, so it is retried up to 2000 times with a
  // pause of 500 microseconds. The return value doubles as the child's exit status: 0 for an
  // answer, 2 for any other error, 3 when the tries run out.
  const auto attempt = [&o, &request] {
    for (int tries = 0; tries < 2000; ++tries) {
      auto result = handle_manager_request(o.scope, request);
      if (result) return 0;
      if (result.error() != Code::Busy) return 2;
      ::usleep(500);
    }
    return 3;
  };
  const pid_t child = ::fork();
  // The request was built before the fork, so both processes send identical content. The child
  // leaves through _exit, which skips destructors and exit handlers and keeps it from running the
  // rest of the test.
  if (child == 0) ::_exit(attempt());
  // The parent makes its own attempt before waiting for the child; waiting first would remove the
  // race.
  const int here = attempt();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(here, 0);
  const WorkspaceSnapshot after = o.record();
  // Counts by source event, each match adding 1. Together with the single revision step checked
  // below, this shows that the losing process committed nothing.
  std::size_t decisions = 0;
  for (const DecisionRequest& decision : after.ledger.decisions)
    decisions += decision.source_event == "manager-request:raced";
  EXPECT_EQ(decisions, 1u);
  EXPECT_EQ(after.ledger.revision(), request.expected_ledger_revision + 1);
}

}  // namespace
}  // namespace velbrin::manager
