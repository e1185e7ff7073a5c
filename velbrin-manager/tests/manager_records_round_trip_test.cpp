/*
 * Pins the JSON form of the Manager records in both directions. Sample values are written
 * compactly, compared with stored fixtures and read back through the text reader and the buffered
 * reader. Further tests cover input that differs from the written form yet means the same, such as
 * reordered members, arrays and absent optionals. The samples and the fixtures describe the same
 * values, so a change to one calls for the same change in the other.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "manager_json_test_support.h"
#include "manager_records_samples.h"

namespace velbrin::manager {
namespace {

using manager_json::testing_support::outcome;
using manager_json::testing_support::read_buffered;
using manager_json::testing_support::read_text;
using manager_json::testing_support::write_compact;

std::string fixture(const std::string& name) {
  // Binary mode keeps the bytes as stored, since the comparison is exact; a newline at the end of
  // a single-record fixture would count as a difference. A file that cannot be opened yields an
  // empty string.
  std::ifstream in(std::string(VELBRIN_TEST_FIXTURES) + "/manager_records/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The compact output is byte for byte the fixture, and both readers give the value back.
template <class T>
void expect_round_trip(const T& value, const std::string& expected_json) {
  // Catches a fixture that could not be read before it shows up as a puzzling mismatch. The ASSERT
  // macros leave only this helper, so the remaining records of the calling test are still checked.
  ASSERT_FALSE(expected_json.empty());
  EXPECT_EQ(write_compact(value), expected_json);
  auto from_text = read_text<T>(expected_json);
  ASSERT_TRUE(from_text) << from_text.error().text();
  EXPECT_TRUE(*from_text == value) << expected_json;
  auto from_buffer = read_buffered<T>(expected_json);
  ASSERT_TRUE(from_buffer) << from_buffer.error().text();
  EXPECT_TRUE(*from_buffer == value) << expected_json;
}

TEST(ManagerRecordsRoundTrip, RecordsMatchTheirFixtures) {
  expect_round_trip(samples::run_ref(), fixture("run_ref.json"));
  expect_round_trip(samples::run_request(), fixture("run_request.json"));
  expect_round_trip(samples::creation_receipt(), fixture("creation_receipt.json"));
  expect_round_trip(samples::home_location(), fixture("home_location.json"));
  expect_round_trip(samples::worker_protocol(), fixture("worker_protocol.json"));
  expect_round_trip(samples::receipt_intent(), fixture("receipt_intent.json"));
  expect_round_trip(samples::windows_identity(), fixture("windows_identity.json"));
  expect_round_trip(samples::session_launch(), fixture("session_launch.json"));
}

TEST(ManagerRecordsRoundTrip, EveryChangeMatchesItsFixtureLine) {
  std::istringstream lines(fixture("changes.jsonl"));
  const auto changes = samples::all_changes();
  // A new kind of change needs a sample, a fixture line and a higher count here.
  ASSERT_EQ(changes.size(), 26u);
  for (const Change& change : changes) {
    std::string line;
    // Lines are matched by position, so changes.jsonl must follow the order of all_changes.
    // getline drops the newline that the compact output does not have.
    ASSERT_TRUE(std::getline(lines, line));
    expect_round_trip(change, line);
  }
  // A whole decision with every change round-trips too.
  const DecisionRequest decision{"event-1", "op-1", 0, "because", changes};
  const auto json = write_compact(decision);
  EXPECT_TRUE(*read_text<DecisionRequest>(json) == decision);
  EXPECT_TRUE(*read_buffered<DecisionRequest>(json) == decision);
}

// Members in another order, and the array form, read like the declared object form.
TEST(ManagerRecordsRoundTrip, OtherOrdersAndArrayFormsReadTheSame) {
  EXPECT_EQ(
      *read_text<RunRef>(R"({"launch_id":"launch \"a\"\n","task_revision":2,"run_id":"manager-run-1"})"),
      samples::run_ref());
  // The array form has no names, so its elements must come in declared order: run id, task
  // revision, launch id.
  EXPECT_EQ(*read_text<RunRef>(R"(["manager-run-1",2,"launch \"a\"\n"])"), samples::run_ref());
  EXPECT_EQ(*read_text<HomeLocation>(R"([1,"manager-abc_1","/home/u/.config/velbrin/managers","C:\\ws"])"),
            samples::home_location());
  // The outer record is an array while the identity inside keeps its variant name; both readers
  // accept the mixture.
  EXPECT_EQ(*read_text<LocalDirectoryIdentity>(R"(["/home/u/work",{"Unix":[64769,1234567]}])"),
            samples::unix_identity());
  EXPECT_EQ(*read_buffered<LocalDirectoryIdentity>(R"(["/home/u/work",{"Unix":[64769,1234567]}])"),
            samples::unix_identity());
  // The members are reversed at both levels and goal_id is left out. Writing the value restores
  // the declared order and spells the missing goal as null.
  const auto reversed =
      R"({"spec":{"acceptance":"a","scope":"s","objective":"o"},"project_id":"p","id":"t"})";
  auto task = read_text<change::CreateTask>(reversed);
  ASSERT_TRUE(task) << task.error().text();
  EXPECT_EQ(
      write_compact(*task),
      R"({"id":"t","goal_id":null,"project_id":"p","spec":{"objective":"o","scope":"s","acceptance":"a"}})");
  // Position alone identifies an element here, so the null for the goal cannot be omitted as it
  // was in the object form.
  EXPECT_EQ(*read_text<change::CreateTask>(R"(["t",null,"p",["o","s","a"]])"), *task);
}

TEST(ManagerRecordsRoundTrip, AbsentOptionalsAreWrittenAsNull) {
  EXPECT_EQ(write_compact(SessionSnapshot{ManagerAgentKind::OpenCode, "l", std::nullopt}),
            R"({"agent":"OpenCode","launch_id":"l","native_session_id":null})");
  // A missing member and an explicit null read as the same value, whereas an empty string in the
  // next check is a value of its own.
  EXPECT_EQ(*read_text<SessionSnapshot>(R"({"agent":"OpenCode","launch_id":"l"})"),
            *read_text<SessionSnapshot>(R"({"agent":"OpenCode","launch_id":"l","native_session_id":null})"));
  EXPECT_NE(*read_text<SessionSnapshot>(R"({"agent":"OpenCode","launch_id":"l","native_session_id":""})"),
            *read_text<SessionSnapshot>(R"({"agent":"OpenCode","launch_id":"l"})"));
  EXPECT_EQ(write_compact(MessageKind{message_kind::FollowUp{}}), R"({"FollowUp":{"previous":null}})");
  EXPECT_EQ(write_compact(NativeCommandEvent{native_command::Exited{}}), R"({"kind":"exited","code":null})");
  CreationReceipt receipt = samples::creation_receipt();
  // The sample has a catalog, so clearing it exercises the null branch that the fixture does not
  // reach.
  receipt.catalog.reset();
  const auto json = write_compact(receipt);
  EXPECT_NE(json.find(R"("catalog":null)"), std::string::npos);
  EXPECT_TRUE(*read_text<CreationReceipt>(json) == receipt);
}

TEST(ManagerRecordsRoundTrip, EnumerationsTakeTheirForms) {
  // A variant without content is written as its bare name. The object form with null is also read,
  // but it is not what the writer produces.
  EXPECT_EQ(write_compact(ExecutionHost{LocalHost{}}), R"("Local")");
  EXPECT_EQ(*read_text<ExecutionHost>(R"({"Local":null})"), ExecutionHost{LocalHost{}});
  EXPECT_EQ(write_compact(ExecutionHost{SshHost{"h"}}), R"({"Ssh":{"host_id":"h"}})");
  EXPECT_EQ(write_compact(MessageKind{message_kind::Question{}}), R"("Question")");
  // Receipt payloads and command events put the variant name in a `kind` member beside their own
  // fields. The input and turn events further down instead wrap their fields in an object under
  // the variant name.
  EXPECT_EQ(write_compact(ReceiptPayload{receipt_payload::Started{}}), R"({"kind":"started"})");
  EXPECT_EQ(write_compact(ReceiptPayload{receipt_payload::Result{"a\nb\""}}),
            R"({"kind":"result","report":"a\nb\""})");
  EXPECT_EQ(write_compact(NativeCommandEvent{native_command::ChildSpawned{4242}}),
            R"({"kind":"child_spawned","pid":4242})");
  EXPECT_EQ(write_compact(NativeCommandEvent{native_command::Result{"r", false}}),
            R"({"kind":"result","report":"r","is_error":false})");
  EXPECT_EQ(write_compact(NativeInputEvent{native_input::Uncertain{"why"}}),
            R"({"Uncertain":{"reason":"why"}})");
  EXPECT_EQ(
      write_compact(ClaudeTurnEvent{claude_turn::PromptSubmitted{samples::stamp(), "p"}}),
      R"({"PromptSubmitted":{"control":{"controller_id":"controller-1","generation":7},"prompt":"p"}})");
  // Two enumerations are nested, so the output has two wrappers: the change's name, then the
  // message event's.
  EXPECT_EQ(write_compact(Change{change::Message{message_event::ResolveInbox{}}}),
            R"({"Message":{"ResolveInbox":{"messages":[]}}})");
  EXPECT_EQ(
      write_compact(Change{change::Message{message_event::AcknowledgeReceipt{samples::message_ref()}}}),
      R"({"Message":{"AcknowledgeReceipt":{"id":"msg-1","sequence":5,"attribution":{"task_id":"task-1","task_revision":3,"run":null}}}})");
  EXPECT_EQ(
      write_compact(Change{change::CreateTask{"t", "g", "p", {}}}),
      R"({"CreateTask":{"id":"t","goal_id":"g","project_id":"p","spec":{"objective":"","scope":"","acceptance":""}}})");
}

TEST(ManagerRecordsRoundTrip, ProjectMapIsWrittenInKeyOrder) {
  // Three spellings of a project: an empty object, an array and an object with an extra member.
  // The unknown "x" is skipped and does not come back in the output.
  auto projects =
      read_text<ManagerProjectMap>(R"({"b": {}, "a": ["Codex"], "B": {"agent": null, "x": [1, 2]}})");
  ASSERT_TRUE(projects) << projects.error().text();
  // Keys are ordered by character code, so "B" (0x42) comes before "a" (0x61).
  EXPECT_EQ(write_compact(*projects), R"({"B":{"agent":null},"a":{"agent":"Codex"},"b":{"agent":null}})");
  // When a key repeats, the later entry wins: "p" ends up with no agent although the first entry
  // named Codex.
  auto repeated = read_text<ManagerProjectMap>(R"({"p": {"agent": "Codex"}, "p": {"agent": null}})");
  ASSERT_TRUE(repeated);
  EXPECT_EQ(repeated->size(), 1u);
  EXPECT_FALSE(repeated->at("p").agent);
}

// Paths are bytes on Linux and compare component by component, with no case or drive-letter
// folding: a doubled separator is the same path, another case is not.
TEST(ManagerRecordsRoundTrip, PathsCompareByComponents) {
  CreationReceipt a = samples::creation_receipt();
  CreationReceipt b = a;
  // This is the one member that differs between the copies, so the equality of the whole receipt
  // rests on how this path is compared.
  b.resolved_workspace = "/home//u/ws";
  EXPECT_EQ(a, b);
  b.resolved_workspace = "/home/U/ws";
  EXPECT_NE(a, b);
}

TEST(ManagerRecordsRoundTrip, IndentedRunRefReadsBackEqual) {
  std::string out;
  // The sink appends to `out` by reference, so the string has to outlive the writer.
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink, manager_json::JsonStyle::indented);
  ASSERT_TRUE(json_pretty_write_run_ref(writer, samples::run_ref()));
  // Indentation is two spaces per level with no newline after the last brace, and strings are
  // escaped as in the compact form.
  EXPECT_EQ(out,
            "{\n  \"run_id\": \"manager-run-1\",\n  \"task_revision\": 2,\n  \"launch_id\": \"launch "
            "\\\"a\\\"\\n\"\n}");
  EXPECT_EQ(*read_text<RunRef>(out), samples::run_ref());
}

}  // namespace
}  // namespace velbrin::manager
