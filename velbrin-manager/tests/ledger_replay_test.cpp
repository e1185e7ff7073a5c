// Replay of stored ledgers, the ledger format, the stored form of the journal, and copies and
// equality of whole states.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "ledger/ledger_json.h"
#include "ledger/replay.h"
#include "ledger/workspace_record.h"
#include "ledger_test_support.h"
#include "manager_json_test_support.h"

namespace velbrin::manager {
namespace {

using namespace ledger_testing;

// Opened in binary mode because the content is compared byte for byte and line ends must not be
// translated. A file that cannot be opened gives an empty string, which the caller has to check
// for.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELBRIN_TEST_FIXTURES) + "/ledger/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A journal that touches every area of the ledger.
void record_journal(LedgerDriver& l) {
  // Each call commits one decision, 16 in all, so the state ends at revision 16. The extension
  // test expects that number and the stored journal.json holds the same decisions, so a step added
  // or removed here affects both.
  l.ok({change::CreateGoal{"g", "ship", "green"}, change::CreateTask{"a", std::string("g"), "p", spec()},
        create_task("t")});
  // Takes t from revision 1 to 2, which is why its run is later requested for revision 2. The
  // dependency names a at revision 1, the revision accepted further down.
  l.ok({change::ReviseTaskDependencies{"t", 1, {AcceptedTaskRevision{"a", 1}}}});
  const RunRequest ra = request("ra", "a");
  l.ok({change::PrepareRun{ra}});
  l.ok({change::RecordDelivery{"ra", DeliveryState::Sending}});
  l.ok({change::Started{ref(ra)}});
  l.ok({change::Report{ref(ra), "done"}, change::ConfirmStopped{ref(ra), "exit 0"}});
  l.ok({change::AcceptTask{"a", "ra", 1, "reviewed"}});
  const RunRequest rt = request("rt", "t", 2, "", kUuidA);
  l.ok({change::PrepareCommandRun{rt, protocol(3)}});
  // Several changes can share one decision. The receipt location is only registered here and is
  // confirmed by the next decision, so the journal holds both steps.
  l.ok({change::BindLocalDirectory{ref(rt), unix_dir("/work/p")},
        change::RegisterReceiptLocation{ref(rt), intent()}, change::BeginNativeLaunch{ref(rt)}});
  l.ok({change::ConfirmReceiptLocation{ref(rt), receipt_dir()}});
  l.ok({change::NativeCommand{ref(rt), native_command::BeginLaunchPrompt{}}});
  // Later tests lean on this entry: once a child is recorded, a second one for the same run is
  // refused.
  l.ok({change::NativeCommand{ref(rt), native_command::ChildSpawned{4242}}});
  l.ok({change::NativeCommand{ref(rt), native_command::Written{}}});
  // Only the run of this temporary attribution reaches the draft; its task id and revision go no
  // further.
  l.ok({append(draft("q", MessageDirection::Inbox, message_kind::Question{}, "t",
                     MessageAttribution{"t", 2, ref(rt)}.run))});
  l.ok({change::Message{
      message_event::ResolveInbox{{MessageRef{"q", 1, MessageAttribution{"t", 1, ref(rt)}}}}}});
  // The workspace and the directory are given the same path here, but equality treats them
  // differently, as the copy test shows.
  l.ok({change::BeginManagerSession{
      ManagerSessionLaunch{ManagerSessionRef{{"s"}, "manager-launch", kUuidM, 0},
                           ManagerAgentKind::ClaudeCode, "/work/manager", unix_dir("/work/manager", 99)}}});
}

// The writer produces a member, name and value, which is legal only inside an object. An object is
// therefore opened around it and the wrapping is cut off again at the end.
std::string written_ledger(const ManagerLedgerState& state) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  EXPECT_TRUE(writer.begin_object());
  EXPECT_TRUE(write_ledger_member(writer, state));
  EXPECT_TRUE(writer.end_object());
  // The member's value alone.
  const std::string prefix = "{\"ledger\":";
  EXPECT_TRUE(out.starts_with(prefix));
  // Drops the 10 characters of the prefix and the closing brace. For an empty ledger the whole
  // text has 39 characters, and 39 - 10 - 1 leaves the 28 of the value.
  return out.substr(prefix.size(), out.size() - prefix.size() - 1);
}

// Reads straight from text. The tests set this path beside read_ledger_content, which works on a
// document parsed beforehand; both must give the same state or the same error message.
manager_json::ReadResult<ManagerLedgerState> read_ledger_text(std::string_view json) {
  manager_json::TextReader reader(json);
  return read_ledger_snapshot(reader);
}

TEST(LedgerReplay, RecordedJournalRebuildsAnEqualState) {
  LedgerDriver ledger;
  record_journal(ledger);
  // A failure inside the helper does not end this test by itself. Stopping here avoids comparing
  // an incomplete journal with the stored one.
  ASSERT_FALSE(HasFailure());
  const std::string stored = fixture("journal.json");
  ASSERT_FALSE(stored.empty());
  // Compares exact text, so a different member order or spacing in the writer fails here even if
  // the result could still be read.
  EXPECT_EQ(written_ledger(ledger.state), stored);
  auto from_text = read_ledger_text(stored);
  ASSERT_TRUE(from_text) << from_text.error().text();
  EXPECT_TRUE(ledger_state_equals(*from_text, ledger.state));
  // The second way in: the whole document is parsed first and the ledger is then read from the
  // parsed value.
  auto value = manager_json::parse_document(stored);
  ASSERT_TRUE(value);
  auto from_buffer = read_ledger_content(*value);
  ASSERT_TRUE(from_buffer) << from_buffer.error().text();
  EXPECT_TRUE(ledger_state_equals(*from_buffer, ledger.state));
  // The look-up tables are rebuilt too: the replayed state accepts the same next decision.
  ManagerLedgerState continued = std::move(*from_text);
  // Run rt already has child 4242 from the journal. Refusing another child with this sentence
  // shows that the replayed state finds the run and what was recorded for it.
  auto again =
      apply_decision(continued, DecisionRequest{"next",
                                                "next-op",
                                                continued.revision(),
                                                "why",
                                                {change::NativeCommand{ref(request("rt", "t", 2, "", kUuidA)),
                                                                       native_command::ChildSpawned{1}}}});
  ASSERT_FALSE(again);
  EXPECT_EQ(ledger_error_text(again.error()), "command child already recorded");
  EXPECT_TRUE(verify_ledger_replay(ledger.state));
}

// The writer picks the lowest format that the decisions need, which is 1 when there are none. The
// reader also takes 16, the highest it supports, and the number read does not become part of the
// state.
TEST(LedgerReplay, EmptyLedgerIsStoredAtFormatOne) {
  EXPECT_EQ(written_ledger(ManagerLedgerState{}), "{\"version\":1,\"decisions\":[]}");
  auto state = read_ledger_text("{\"version\":16,\"decisions\":[]}");
  ASSERT_TRUE(state);
  EXPECT_TRUE(ledger_state_equals(*state, ManagerLedgerState{}));
}

TEST(LedgerReplay, WriterStopsAtTheRecordCap) {
  LedgerDriver ledger;
  record_journal(ledger);
  const std::string full = written_ledger(ledger.state);
  // The first cap has room for the 10 characters before the value and nothing more. The second is
  // one character short of the full text, so the limit is tested at both ends.
  for (std::uint64_t cap : {std::uint64_t{10}, full.size() + 9}) {
    os::LimitedBuffer buffer{{}, cap, false};
    manager_json::CappedSink sink(buffer);
    manager_json::JsonWriter writer(sink);
    ASSERT_TRUE(writer.begin_object());
    auto written = write_ledger_member(writer, ledger.state);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "ledger serialization limit");
    // The flag tells the owner of the buffer that output was cut off, separately from the error
    // that the writer returns.
    EXPECT_TRUE(buffer.overflowed);
  }
  // The object is never closed, so the text needs the 10 characters of the prefix plus the value:
  // with a value of 28 characters, 38 fit exactly and 37 are refused.
  os::LimitedBuffer exact{{}, full.size() + 10, false};
  manager_json::CappedSink sink(exact);
  manager_json::JsonWriter writer(sink);
  ASSERT_TRUE(writer.begin_object());
  EXPECT_TRUE(write_ledger_member(writer, ledger.state));
  EXPECT_EQ(exact.content, "{\"ledger\":" + full);
}

// Formats 0 and 17 are just outside the accepted 1 to 16. A change of dependencies needs format 8,
// so a journal marked 7 is refused. In the journals of two decisions the first brings the revision
// to 1, so a second one expecting 0 is stale.
TEST(LedgerReplay, RefusedStoredLedgers) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"version":0,"decisions":[]})", "unsupported ledger format"},
      {R"({"version":17,"decisions":[]})", "unsupported ledger format"},
      {R"({"version":7,"decisions":[{"source_event":"e","operation_id":"o","expected_revision":0,"rationale":"r","changes":[{"ReviseTaskDependencies":{"task_id":"t","expected_task_revision":1,"dependencies":[]}}]}]})",
       "events require a newer ledger format"},
      {R"({"version":1,"decisions":[{"source_event":"e","operation_id":"o","expected_revision":0,"rationale":"r","changes":[]},{"source_event":"e","operation_id":"o","expected_revision":1,"rationale":"r","changes":[]}]})",
       "duplicate journal event"},
      {R"({"version":1,"decisions":[{"source_event":"e","operation_id":"o","expected_revision":0,"rationale":"r","changes":[]},{"source_event":"f","operation_id":"o2","expected_revision":0,"rationale":"r","changes":[]}]})",
       "ledger revision 1 does not match expected 0"},
      {R"({"version":1,"decisions":[{"source_event":"e","operation_id":"o","expected_revision":0,"rationale":"r","changes":[]},{"source_event":"f","operation_id":"o","expected_revision":1,"rationale":"r","changes":[]}]})",
       "operation ID already belongs to another event"},
      {R"({"version":1,"decisions":[{"source_event":"e","operation_id":"o","expected_revision":0,"rationale":"   ","changes":[]}]})",
       "empty required field"},
  };
  for (const auto& c : cases) {
    auto text = read_ledger_text(c.json);
    ASSERT_FALSE(text) << c.json;
    EXPECT_TRUE(text.error().message == c.error) << text.error().text();
    // Replay errors too are tied to a place in the text, although the JSON itself is well formed.
    EXPECT_TRUE(text.error().has_position());
    auto value = manager_json::parse_document(c.json);
    // Parsing must succeed for every case, which shows that the refusal comes from the ledger's
    // rules and not from the JSON.
    ASSERT_TRUE(value);
    auto buffered = read_ledger_content(*value);
    ASSERT_FALSE(buffered);
    EXPECT_EQ(buffered.error().message, c.error);
  }
}

TEST(LedgerReplay, RequiredFormatOfEachChange) {
  // Wraps one change in a journal of its own. The format is worked out without applying the
  // decision, so changes with empty ids will do.
  auto format_of = [](Change change) {
    return required_ledger_format({DecisionRequest{"e", "o", 0, "r", {std::move(change)}}});
  };
  // Format 1 is the lower bound, for no decisions as well as for a decision without changes.
  EXPECT_EQ(required_ledger_format({}), 1u);
  EXPECT_EQ(required_ledger_format({DecisionRequest{"e", "o", 0, "r", {}}}), 1u);
  EXPECT_EQ(format_of(change::ReviseTaskDependencies{}), 8u);
  // The kind of change is not enough here: the protocol inside it counts too, and versions 2, 3
  // and 4 lead to formats 14, 15 and 16.
  EXPECT_EQ(format_of(change::PrepareCommandRun{{}, protocol(2)}), 14u);
  EXPECT_EQ(format_of(change::PrepareCommandRun{{}, protocol(3)}), 15u);
  EXPECT_EQ(format_of(change::PrepareCommandRun{{}, protocol(4)}), 16u);
  // Native commands differ among themselves as well: beginning the launch prompt needs 15,
  // recording a child only 14.
  EXPECT_EQ(format_of(change::NativeCommand{{}, native_command::BeginLaunchPrompt{}}), 15u);
  EXPECT_EQ(format_of(change::NativeCommand{{}, native_command::ChildSpawned{}}), 14u);
  // For an appended message the kind of message decides, giving 7, 6 or 5 for the same change
  // type.
  EXPECT_EQ(format_of(append(draft("m", MessageDirection::Inbox, message_kind::RunReceiptNotification{}))),
            7u);
  EXPECT_EQ(format_of(append(draft("m", MessageDirection::Inbox, message_kind::CancellationReply{}))), 6u);
  EXPECT_EQ(format_of(append(draft("m", MessageDirection::Inbox, message_kind::Question{}))), 5u);
  EXPECT_EQ(format_of(change::Message{message_event::ResolveInbox{}}), 5u);
  EXPECT_EQ(format_of(change::BeginManagerSession{}), 11u);
  EXPECT_EQ(format_of(change::BindLocalDirectory{}), 9u);
  EXPECT_EQ(format_of(change::BeginNativeLaunch{}), 3u);
  EXPECT_EQ(format_of(change::NativeInput{}), 2u);
  EXPECT_EQ(format_of(change::ObserveClaudeTurn{}), 4u);
  EXPECT_EQ(format_of(change::AcceptTask{}), 1u);
}

TEST(LedgerReplay, SnapshotOfAStateCarriesTheFormatItNeeds) {
  LedgerDriver ledger;
  ledger.ok({create_task("t")});
  // Hands over a copy, so the driver's own decisions remain there for the comparison below.
  LedgerSnapshot snapshot = ledger_snapshot_from_state(clone_ledger_state(ledger.state));
  EXPECT_EQ(snapshot.version, 1u);
  EXPECT_EQ(snapshot.decisions, ledger.state.decisions);
}

TEST(LedgerState, CopiesAreIndependentAndEqual) {
  LedgerDriver ledger;
  record_journal(ledger);
  ManagerLedgerState copy = clone_ledger_state(ledger.state);
  EXPECT_TRUE(ledger_state_equals(copy, ledger.state));
  // Changing the copy must not reach the original, whose task is still dispatching afterwards.
  copy.tasks.at("t").phase = TaskPhase::accepted;
  EXPECT_FALSE(ledger_state_equals(copy, ledger.state));
  EXPECT_EQ(ledger.state.tasks.at("t").phase, TaskPhase::dispatching);

  // Every member takes part in equality.
  auto differs = [&](auto edit) {
    // Starts from a new copy each time, so one edit alone has to make the states unequal.
    ManagerLedgerState other = clone_ledger_state(ledger.state);
    edit(other);
    return !ledger_state_equals(other, ledger.state);
  };
  EXPECT_TRUE(differs([](ManagerLedgerState& s) { s.goals.at("g").acceptance += "!"; }));
  EXPECT_TRUE(differs([](ManagerLedgerState& s) { s.runs.at("rt").command->exit_code = 1; }));
  EXPECT_TRUE(differs([](ManagerLedgerState& s) { s.runs.at("ra").report.reset(); }));
  EXPECT_TRUE(differs([](ManagerLedgerState& s) { s.messages.at("q").received = false; }));
  EXPECT_TRUE(differs([](ManagerLedgerState& s) { s.manager_session->binding_observed = true; }));
  EXPECT_TRUE(differs([](ManagerLedgerState& s) { s.outcomes.begin()->second.revision += 1; }));
  // One added space is enough: the text of a decision is compared exactly.
  EXPECT_TRUE(differs([](ManagerLedgerState& s) { s.decisions.back().rationale += " "; }));
  // The session's workspace compares as a path.
  EXPECT_FALSE(
      differs([](ManagerLedgerState& s) { s.manager_session->launch.workspace = "\\work\\manager\\"; }));
  // Backslashes and a trailing separator make no difference to this path, but upper and lower case
  // do.
  EXPECT_TRUE(differs([](ManagerLedgerState& s) { s.manager_session->launch.workspace = "/work/Manager"; }));
  // The directory identity's path is text.
  EXPECT_TRUE(differs([](ManagerLedgerState& s) {
    // The same rewriting with backslashes that the workspace tolerates counts as a difference
    // here.
    s.manager_session->launch.directory.canonical_at_claim = "\\work\\manager";
  }));
}

TEST(LedgerState, EditedJournalIsRefusedByTheReplayCheck) {
  LedgerDriver ledger;
  record_journal(ledger);
  ManagerLedgerState edited = clone_ledger_state(ledger.state);
  // Leaves the journal intact, so replay runs to its end and the result is then found to differ
  // from the state.
  edited.tasks.at("a").acceptance_evidence = "forged";
  EXPECT_EQ(ledger_error_text(verify_ledger_replay(edited).error()),
            "ledger state disagrees with committed decisions");
  edited = clone_ledger_state(ledger.state);
  // Damages the journal itself. Replay stops at the second decision, where the revision is 1 and
  // the edited decision expects 0.
  edited.decisions[1].expected_revision = 0;
  EXPECT_EQ(ledger_error_text(verify_ledger_replay(edited).error()),
            "ledger revision 1 does not match expected 0");
}

// A state grown from a proven one is proven by replaying only what it adds, and refuses what the
// whole replay refuses.
TEST(LedgerState, ExtensionOfAProvenStateIsCheckedLikeAWholeReplay) {
  LedgerDriver ledger;
  record_journal(ledger);
  // A reference, not a copy: the edits below go to copies of the grown state, so the proven one
  // stays as recorded.
  const ManagerLedgerState& proven = ledger.state;
  ManagerLedgerState grown = clone_ledger_state(proven);
  ASSERT_TRUE(apply_decision(
      grown, DecisionRequest{
                 "next", "next-op", grown.revision(), "why", {change::CreateGoal{"g2", "more", "green"}}}));
  // The number of proven decisions is also the index of the first new one, here 16.
  const std::size_t added = proven.decisions.size();
  struct Case {
    const char* name;
    // Some edits capture the index of the new decision, which a plain function pointer could not
    // hold.
    std::function<void(ManagerLedgerState&)> edit;
    const char* error;  // empty: proven
  };
  // "Held" decisions are those the proven state already contains. Dropping the first moves the
  // second to the front, so a decision expecting revision 1 meets revision 0. Editing the new one
  // makes it expect 0 at revision 16.
  const Case cases[] = {
      {"as committed", [](ManagerLedgerState&) {}, ""},
      {"old member forged", [](ManagerLedgerState& s) { s.tasks.at("a").acceptance_evidence = "forged"; },
       "ledger state disagrees with committed decisions"},
      {"new member forged", [](ManagerLedgerState& s) { s.goals.at("g2").objective = "forged"; },
       "ledger state disagrees with committed decisions"},
      {"new decision edited", [&](ManagerLedgerState& s) { s.decisions[added].expected_revision = 0; },
       "ledger revision 16 does not match expected 0"},
      {"new decision repeats an event",
       [&](ManagerLedgerState& s) { s.decisions[added].source_event = s.decisions[0].source_event; },
       "duplicate journal event"},
      {"held decision edited", [](ManagerLedgerState& s) { s.decisions[1].expected_revision = 0; },
       "ledger revision 1 does not match expected 0"},
      {"held decision dropped", [](ManagerLedgerState& s) { s.decisions.erase(s.decisions.begin()); },
       "ledger revision 0 does not match expected 1"},
  };
  for (const Case& c : cases) {
    ManagerLedgerState state = clone_ledger_state(grown);
    c.edit(state);
    const auto whole = verify_ledger_replay(state);
    // Both checks see the same edited state. The extension check must not trust the held part
    // blindly, since damage there has to give the same sentence as a whole replay.
    const auto extension = verify_ledger_extension(proven, state);
    // Agreement comes first and is fatal, so the messages are compared only when both checks came
    // out alike.
    ASSERT_EQ(whole.has_value(), extension.has_value()) << c.name;
    if (std::string_view(c.error).empty()) {
      EXPECT_TRUE(extension) << c.name;
    } else {
      EXPECT_EQ(ledger_error_text(extension.error()), c.error) << c.name;
      EXPECT_EQ(ledger_error_text(whole.error()), c.error) << c.name;
    }
  }
}

}  // namespace
}  // namespace velbrin::manager
