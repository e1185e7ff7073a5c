/*
 * Checks the path of a native message from its published file to its place in the ledger: identity
 * check, derived change, written form, file reading, repeated checks of accepted files and proof
 * of committed decisions. The builders at the top produce messages that agree with
 * inbox_identity(), so a test can start from a valid value, alter one thing and know what caused
 * the refusal. NativeMessageFolder adds a real folder for the file tests, and native_decision
 * turns a message into the decision the ledger tests expect to find.
 */
#include <gtest/gtest.h>

#include "manager_storage/native_message_checks.h"
#include "manager_storage/native_message_files.h"
#include "manager_storage/native_message_ledger.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;
namespace np = native_payload;

// The identity rules share this one text, so a failing case can be told apart only by the label
// printed with it.
constexpr std::string_view kForeign =
    "invalid Manager record: foreign or invalid native message identity/version/sequence";
constexpr std::string_view kForeignAck =
    "invalid Manager record: native acknowledgment does not match original Run and message revision";

// The values here and in message_of must stay equal, or the cases meant to pass would be refused
// as foreign.
InboxIdentity inbox_identity() {
  InboxIdentity identity;
  identity.manager_id = "manager-alpha";
  identity.task_id = "task-1";
  identity.run = RunRef{"run-1", 3, "launch-1"};
  return identity;
}

// Revision 3 appears twice, in the run and in the message itself, because the two fields can be
// altered separately. The event ID follows the sequence, so messages with different sequences get
// different event IDs.
NativeMessage message_of(std::uint64_t sequence, NativeMessagePayload payload) {
  return NativeMessage{1,        "manager-alpha",
                       "task-1", RunRef{"run-1", 3, "launch-1"},
                       3,        "event-" + std::to_string(sequence),
                       sequence, std::move(payload)};
}

NativeMessage question(std::uint64_t sequence, std::string id = "q") {
  return message_of(sequence, np::Question{std::move(id), "why?"});
}

// The attribution equals that of message_of, which an acknowledgment needs. The sequence 4 belongs
// to the message being acknowledged, not to the acknowledgment that carries it.
MessageRef own_ref() {
  return MessageRef{"m-1", 4, MessageAttribution{"task-1", 3, RunRef{"run-1", 3, "launch-1"}}};
}

TEST(NativeMessageIdentity, EveryRuleOfTheIdentityCheck) {
  struct Case {
    const char* what;
    std::function<void(NativeMessage&)> change;
    bool accepted;
  };
  // Each row changes at most one field of a message with sequence 3, checked against an expected
  // sequence of 3. An event ID may have 1 to 128 bytes.
  const Case cases[] = {
      {"as published", [](NativeMessage&) {}, true},
      {"event id of 128 bytes", [](NativeMessage& m) { m.event_id = std::string(128, 'a'); }, true},
      {"every allowed character", [](NativeMessage& m) { m.event_id = "aZ09-.:_"; }, true},
      {"event id of 129 bytes", [](NativeMessage& m) { m.event_id = std::string(129, 'a'); }, false},
      {"empty event id", [](NativeMessage& m) { m.event_id.clear(); }, false},
      {"slash in event id", [](NativeMessage& m) { m.event_id = "a/b"; }, false},
      {"space in event id", [](NativeMessage& m) { m.event_id = "a b"; }, false},
      {"version 2", [](NativeMessage& m) { m.version = 2; }, false},
      {"another Manager", [](NativeMessage& m) { m.manager_id = "manager-beta"; }, false},
      {"another task", [](NativeMessage& m) { m.task_id = "task-2"; }, false},
      {"another launch", [](NativeMessage& m) { m.run.launch_id = "launch-2"; }, false},
      {"another run revision", [](NativeMessage& m) { m.run.task_revision = 4; }, false},
      {"task revision 0", [](NativeMessage& m) { m.task_revision = 0; }, false},
      {"unexpected sequence", [](NativeMessage& m) { m.sequence = 4; }, false},
  };
  for (const Case& c : cases) {
    NativeMessage message = question(3);
    c.change(message);
    const auto checked = check_native_message_identity(message, inbox_identity(), 3);
    EXPECT_EQ(error_text(checked), c.accepted ? "<ok>" : std::string(kForeign)) << c.what;
  }
  // In the table, revision 0 also differs from the run's 3. Here the inbox, the run and the
  // message agree on 0, so the refusal can come only from the rule against zero itself.
  InboxIdentity revision_zero = inbox_identity();
  revision_zero.run.task_revision = 0;
  NativeMessage message = question(1);
  message.run.task_revision = 0;
  message.task_revision = 0;
  EXPECT_EQ(error_text(check_native_message_identity(message, revision_zero, 1)), kForeign);
}

// The empty text passes because this test looks at characters alone; the identity check is what
// refuses an empty event ID. Bytes outside ASCII fail.
TEST(NativeMessageIdentity, TheCharacterTestOfIdentifiers) {
  const std::pair<std::string_view, bool> cases[] = {
      {"Ab-9.x:y_z", true}, {"", true},     {"a b", false},  {"a/b", false},
      {"a\xc3\xa9", false}, {"a+b", false}, {"A\tb", false}, {"zZ0.", true},
  };
  for (const auto& [text, passes] : cases) EXPECT_EQ(is_native_message_id_text(text), passes) << text;
}

TEST(NativeMessageChange, EachPayloadDerivesItsOneChange) {
  namespace mk = message_kind;
  const MessageAttribution own{"task-1", 3, RunRef{"run-1", 3, "launch-1"}};
  // Builds the expected Append by hand. The attribution and the Inbox direction are the same for
  // every appended message, so a row states just the ID, kind and body.
  auto appended = [&](std::string id, MessageKind kind, std::string body) {
    return Change(change::Message{message_event::Append{
        MessageDraft{std::move(id), own, MessageDirection::Inbox, std::move(kind), std::move(body)}}});
  };
  struct Case {
    NativeMessagePayload payload;
    Change expected;
  };
  // The body is carried over untouched, padding included. A reference to another message, such as
  // "q" for the answer, moves into the kind, and a follow-up without a previous message keeps it
  // empty. The two acknowledgments append nothing and pass their reference on.
  const Case cases[] = {
      {np::Question{"q", "  padded  "}, appended("q", mk::Question{}, "  padded  ")},
      {np::Answer{"a", "q", "yes"}, appended("a", mk::Answer{"q"}, "yes")},
      {np::FollowUp{"f", std::nullopt, "more"}, appended("f", mk::FollowUp{}, "more")},
      {np::FollowUp{"f", "a", "more"}, appended("f", mk::FollowUp{"a"}, "more")},
      {np::CancellationReply{"c", "r", CancellationOutcome::UnableToCancel, "busy"},
       appended("c", mk::CancellationReply{"r", CancellationOutcome::UnableToCancel}, "busy")},
      {np::Received{own_ref()}, change::Message{message_event::AcknowledgeReceipt{own_ref()}}},
      {np::Processed{own_ref()}, change::Message{message_event::AcknowledgeProcessing{own_ref()}}},
  };
  for (const Case& c : cases) {
    auto derived = native_message_change(message_of(1, c.payload));
    ASSERT_TRUE(derived) << error_text(derived);
    // The variant index identifies the row, since the rows have no labels; the two follow-ups
    // print the same number.
    EXPECT_EQ(*derived, c.expected) << c.payload.index();
  }
}

TEST(NativeMessageChange, AnAcknowledgementMustNameItsOwnRunAndRevision) {
  // Each change breaks one part of the attribution: no run at all, another task revision, another
  // task, another launch, or another revision inside the run.
  const std::function<void(MessageRef&)> foreign[] = {
      [](MessageRef& r) { r.attribution.run.reset(); },
      [](MessageRef& r) { r.attribution.task_revision = 2; },
      [](MessageRef& r) { r.attribution.task_id = "task-2"; },
      [](MessageRef& r) { r.attribution.run->launch_id = "launch-2"; },
      [](MessageRef& r) { r.attribution.run->task_revision = 2; },
  };
  for (const auto& change : foreign) {
    MessageRef ref = own_ref();
    change(ref);
    // Both kinds of acknowledgment go through the same rule, so each broken reference is tried
    // with both.
    EXPECT_EQ(error_text(native_message_change(message_of(1, np::Received{ref}))), kForeignAck);
    EXPECT_EQ(error_text(native_message_change(message_of(1, np::Processed{ref}))), kForeignAck);
  }
  MessageRef other_message = own_ref();
  // The attribution is left alone here; the ID and the sequence may name anything at this stage.
  other_message.id = "unknown";
  other_message.sequence = 99;
  EXPECT_TRUE(native_message_change(message_of(1, np::Received{other_message})))
      << "the ledger, not the inbox, checks which message is named";
}

TEST(NativeMessageRecord, WrittenFormIsCompactWithKindFirstAndNullPrevious) {
  const NativeMessage message = message_of(7, np::FollowUp{"f", std::nullopt, "line\n\"q\""});
  const std::string written = write_native_message_record(message);
  // The exact bytes matter because this text is also stored as the rationale of a decision. An
  // absent previous message is written as null rather than left out, and line feeds and quotes in
  // the body are escaped.
  EXPECT_EQ(
      written,
      R"({"version":1,"manager_id":"manager-alpha","task_id":"task-1","run":{"run_id":"run-1",)"
      R"("task_revision":3,"launch_id":"launch-1"},"task_revision":3,"event_id":"event-7","sequence":7,)"
      R"("payload":{"kind":"follow_up","id":"f","previous":null,"body":"line\n\"q\""}})");
  auto read = read_native_message_record(written);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, message);
  const NativeMessage ack = message_of(2, np::Processed{own_ref()});
  const std::string ack_written = write_native_message_record(ack);
  // The fields ahead of the payload are covered above, so the comparison starts at the payload.
  EXPECT_EQ(
      ack_written.substr(ack_written.find("\"payload\"")),
      R"("payload":{"kind":"processed","message":{"id":"m-1","sequence":4,"attribution":{"task_id":"task-1",)"
      R"("task_revision":3,"run":{"run_id":"run-1","task_revision":3,"launch_id":"launch-1"}}}}})");
}

TEST(NativeMessageRecord, RawBytesMustBeUtf8AndNestingIsBounded) {
  std::string text = write_native_message_record(question(1));
  // The bytes are replaced after writing, so the rest of the record stays valid JSON and the two
  // invalid UTF-8 bytes are the sole cause of the error.
  text.replace(text.find("why?"), 4, "\xff\xfe");
  const auto bad = read_native_message_record(text);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "invalid unicode code point");

  // The nested value sits in a member the payload does not know. Reaching the "unknown field"
  // error therefore shows that the depth was accepted. The run is given as an array, which closes
  // before the payload opens and so adds nothing to the depth there.
  auto with_body = [](const std::string& nested) {
    return R"({"version":1,"manager_id":"manager-alpha","task_id":"t","run":["r",1,"l"],"task_revision":1,)"
           R"("event_id":"e","sequence":1,"payload":{"kind":"question","id":"q","body":"b","x":)" +
           nested + "}}";
  };
  // Opens and closes that many arrays: 2 gives "[[]]".
  auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  // The record and its payload are two levels: 125 more make 127, the most a message may hold.
  EXPECT_EQ(read_native_message_record(with_body(nested(125))).error().message,
            "unknown field `x`, expected `id` or `body`");
  // 2 + 126 = 128 levels, one too many, and the depth error comes before the one about the unknown
  // field.
  EXPECT_EQ(read_native_message_record(with_body(nested(126))).error().message, "recursion limit exceeded");
}

TEST(NativeMessageFiles, NamesAndSourceKeys) {
  // Eight digits is a minimum width: smaller numbers are padded with zeros and a nine-digit one is
  // written in full, not cut.
  EXPECT_EQ(sequence_file_name(1), "00000001.json");
  EXPECT_EQ(sequence_file_name(12345678), "12345678.json");
  EXPECT_EQ(sequence_file_name(123456789), "123456789.json");
  const std::filesystem::path folder = "/receipts/run-abc";
  EXPECT_EQ(*native_message_source_prefix(folder), "native-message:run-abc:");
  // The key uses the plain number, 12, where the file name would have 00000012. Just the last part
  // of the folder path goes into the key.
  EXPECT_EQ(*native_message_source(folder, 12), "native-message:run-abc:12");
  EXPECT_EQ(*native_message_source(folder, UINT64_MAX), "native-message:run-abc:18446744073709551615");
  // The first two paths have no last component and the third has one that is not UTF-8, so none
  // can give a usable key.
  for (const char* bad : {"/", "/receipts/", "/receipts/run-\xff"}) {
    EXPECT_EQ(error_text(native_message_source_prefix(bad)),
              "invalid Manager record: invalid original inbox name")
        << bad;
  }
  EXPECT_EQ(storage_error_text(message_source_overflow_error()),
            "invalid Manager record: message source sequence overflow");
}

class NativeMessageFolder : public ::testing::Test {
 protected:
  // The messages folder has to exist before it can be resolved, which is why messages_ is an
  // optional filled here and not in a constructor.
  void SetUp() override {
    base_ = std::filesystem::canonical(folder_.path());
    std::filesystem::create_directory(base_ / "messages");
    auto messages = resolve_receipt_directory(base_ / "messages");
    ASSERT_TRUE(messages);
    messages_.emplace(std::move(*messages));
  }
  // Publishing a second message with the same sequence replaces the file, which the tests use to
  // alter a message after it was accepted.
  void publish(const NativeMessage& message) {
    write_file(base_ / "messages" / sequence_file_name(message.sequence),
               write_native_message_record(message));
  }
  std::filesystem::path file(std::uint64_t sequence) const {
    return base_ / "messages" / sequence_file_name(sequence);
  }

  // Declared ahead of messages_, so it is destroyed after it.
  testing_support::TempFolder folder_;
  std::filesystem::path base_;
  std::optional<ReceiptDirectory> messages_;
};

TEST_F(NativeMessageFolder, ReadsWithinTheCapAndRefusesLinks) {
  // A sequence not yet published is a success with an empty optional, which keeps it apart from a
  // file that cannot be read.
  auto absent = read_native_message(*messages_, 1);
  ASSERT_TRUE(absent);
  EXPECT_FALSE(*absent);

  // Pad with trailing white space to exactly the cap, then one byte over it.
  std::string at_cap = write_native_message_record(question(1));
  // The padding counts towards the size but not the content: the file still parses to the same
  // message, and one more space makes it too large.
  at_cap.resize(kNativeMessageFileCap, ' ');
  write_file(file(1), at_cap);
  auto read = read_native_message(*messages_, 1);
  ASSERT_TRUE(read && *read) << error_text(read);
  EXPECT_EQ(**read, question(1));
  write_file(file(2), at_cap + " ");
  EXPECT_EQ(error_text(read_native_message(*messages_, 2)), "receipt file exceeds bound");

  // The link points at a file that was just read successfully, so the refusal is about the link
  // and not the content.
  std::filesystem::create_symlink(file(1), file(3));
  EXPECT_EQ(error_text(read_native_message(*messages_, 3)), "receipt access rejects reparse points");
  write_file(file(4), "{\"version\":1}");
  // Column 13 is the closing brace of the 13-byte text, where the object ends without the required
  // member.
  EXPECT_EQ(error_text(read_native_message(*messages_, 4)),
            "invalid Manager record: missing field `manager_id` at line 1 column 13");
}

TEST_F(NativeMessageFolder, RecheckWalksAWindowOfEightRoundRobin) {
  std::vector<NativeMessage> accepted;
  for (std::uint64_t k = 1; k <= 12; ++k) {
    accepted.push_back(question(k, "q" + std::to_string(k)));
    publish(accepted.back());
  }
  std::uint64_t cursor = 0;
  NativeMessageProgress progress;
  // With three messages the window shrinks to three, and the cursor wraps round to 0.
  ASSERT_TRUE(check_accepted_native_message(cursor, *messages_, std::span(accepted).first(3), progress));
  EXPECT_EQ(cursor, 0u);
  EXPECT_EQ(progress.rechecked, 3u);

  // Sequence 9 lies outside the first window, so its change is not seen yet.
  NativeMessage changed = accepted[8];
  std::get<np::Question>(changed.payload).body = "changed";
  publish(changed);
  progress = {};
  // Starting at 0, this pass covers indexes 0 to 7 and leaves the cursor at 8, right on the
  // changed message.
  ASSERT_TRUE(check_accepted_native_message(cursor, *messages_, accepted, progress));
  EXPECT_EQ(cursor, 8u);
  EXPECT_EQ(progress.rechecked, 8u);
  EXPECT_EQ(error_text(check_accepted_native_message(cursor, *messages_, accepted, progress)),
            "invalid Manager record: published native message changed after acceptance");
  // A refused pass moves neither the cursor nor the count, so the next call meets the same message
  // again.
  EXPECT_EQ(cursor, 8u);
  EXPECT_EQ(progress.rechecked, 8u);

  // Other white space and member order pass; a removed file passes.
  write_file(
      file(9),
      " [1, \"manager-alpha\", \"task-1\", {\"launch_id\":\"launch-1\",\"task_revision\":3,"
      "\"run_id\":\"run-1\"}, 3, \"event-9\", 9, {\"body\":\"why?\",\"id\":\"q9\",\"kind\":\"question\"}]\n");
  std::filesystem::remove(file(10));
  ASSERT_TRUE(check_accepted_native_message(cursor, *messages_, accepted, progress));
  // The pass starts at index 8, takes 8 to 11 and then 0 to 3: (8 + 8) mod 12 = 4. The count grows
  // from 8 to 16 because progress adds up over calls, and the removed file is included.
  EXPECT_EQ(cursor, 4u);
  EXPECT_EQ(progress.rechecked, 16u);

  // An empty list puts the cursor back to 0, so an old position cannot point past its end.
  std::vector<NativeMessage> none;
  ASSERT_TRUE(check_accepted_native_message(cursor, *messages_, none, progress));
  EXPECT_EQ(cursor, 0u);
}

TEST_F(NativeMessageFolder, RecheckRefusesEveryChangedValue) {
  const NativeMessage original =
      message_of(1, np::CancellationReply{"c", "r", CancellationOutcome::Acknowledged, "ok"});
  // The changes cover a text and an enum value in the payload and one field of the record around
  // it. The sequence stays as it is, since it decides the file name.
  const std::function<void(NativeMessage&)> changes[] = {
      [](NativeMessage& m) { std::get<np::CancellationReply>(m.payload).body = "other"; },
      [](NativeMessage& m) {
        std::get<np::CancellationReply>(m.payload).outcome = CancellationOutcome::UnableToCancel;
      },
      [](NativeMessage& m) { m.event_id = "event-other"; },
  };
  const std::vector<NativeMessage> accepted{original};
  for (const auto& change : changes) {
    NativeMessage changed = original;
    change(changed);
    publish(changed);
    // A new cursor and progress for each change keep one round from affecting the next.
    std::uint64_t cursor = 0;
    NativeMessageProgress progress;
    EXPECT_EQ(error_text(check_accepted_native_message(cursor, *messages_, accepted, progress)),
              "invalid Manager record: published native message changed after acceptance");
  }
}

// A ledger as the collector leaves it: decisions keyed by the inbox, each the change its record derives.
DecisionRequest native_decision(const std::string& prefix, const NativeMessage& message) {
  const std::string key = prefix + std::to_string(message.sequence);
  return DecisionRequest{
      key, key, 0, write_native_message_record(message), {*native_message_change(message)}};
}

// A question from another launch under a key that does not belong to an inbox. It is no native
// message of this run, yet its message ID counts as taken.
DecisionRequest foreign_question(std::string id) {
  NativeMessage other = question(1, std::move(id));
  other.run.launch_id = "elsewhere";
  return DecisionRequest{"planner:1", "planner:1", 0, "", {*native_message_change(other)}};
}

TEST(NativeMessageLedger, CommittedMessagesAreProvedBeforeAnythingNew) {
  const std::string prefix = "native-message:run-abc:";
  // The cases below rely on these positions: 0 is the planner's question, 1 and 3 are sequences 1
  // and 2 of this inbox, and 2 belongs to another inbox. Just 1 and 3 are returned.
  const std::vector<DecisionRequest> good{foreign_question("p"), native_decision(prefix, question(1, "q1")),
                                          native_decision("native-message:run-other:", question(1, "o")),
                                          native_decision(prefix, message_of(2, np::Received{own_ref()}))};
  auto accepted = accepted_native_messages(good, prefix, inbox_identity());
  ASSERT_TRUE(accepted) << error_text(accepted);
  ASSERT_EQ(accepted->messages.size(), 2u);
  EXPECT_EQ(accepted->messages[1], message_of(2, np::Received{own_ref()}));
  EXPECT_TRUE(accepted->event_ids.contains("event-2"));

  struct Case {
    const char* what;
    std::function<void(std::vector<DecisionRequest>&)> change;
    std::string text;
  };
  // Where a row rebuilds a decision with native_decision, rationale and change still match, so
  // only the intended conflict is left: "p" is taken by decision 0, and "event-1" by decision 1.
  // The other rows alter a single part to make it disagree, such as the change for "q9" beside a
  // rationale for "q1", or the key ending in "01" where "1" is expected.
  const Case cases[] = {
      {"reuses an earlier message ID", [&](auto& d) { d[1] = native_decision(prefix, question(1, "p")); },
       "committed native message reused an existing message ID"},
      {"starts at sequence 2", [&](auto& d) { d.erase(d.begin() + 1); },
       "noncontiguous or conflicting committed message source"},
      {"operation differs from source", [&](auto& d) { d[1].operation_id = "other"; },
       "noncontiguous or conflicting committed message source"},
      {"padded sequence in the key", [&](auto& d) { d[1].source_event = d[1].operation_id = prefix + "01"; },
       "noncontiguous or conflicting committed message source"},
      {"rationale no longer parses", [&](auto& d) { d[1].rationale = "{\"version\":1,"; },
       "invalid committed native message: EOF while parsing a value at line 1 column 13"},
      {"rationale of another run",
       [&](auto& d) {
         NativeMessage other = question(1, "q1");
         other.run.launch_id = "elsewhere";
         d[1].rationale = write_native_message_record(other);
       },
       "foreign or invalid native message identity/version/sequence"},
      {"change differs from the rationale",
       [&](auto& d) { d[1].changes = native_decision(prefix, question(1, "q9")).changes; },
       "committed message decision or event identity mismatch"},
      {"two changes", [&](auto& d) { d[3].changes.push_back(d[3].changes.front()); },
       "committed message decision or event identity mismatch"},
      {"event ID used twice",
       [&](auto& d) {
         NativeMessage second = message_of(2, np::Received{own_ref()});
         second.event_id = "event-1";
         d[3] = native_decision(prefix, second);
       },
       "committed message decision or event identity mismatch"},
  };
  for (const Case& c : cases) {
    // Every row works on its own copy, since several of them erase or replace entries by position.
    std::vector<DecisionRequest> decisions = good;
    c.change(decisions);
    EXPECT_EQ(error_text(accepted_native_messages(decisions, prefix, inbox_identity())),
              "invalid Manager record: " + c.text)
        << c.what;
  }
}

}  // namespace
}  // namespace velbrin::manager
