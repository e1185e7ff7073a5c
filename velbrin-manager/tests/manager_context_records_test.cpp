/*
 * Checks how context records are read from JSON text and written back: source states, Manager
 * bindings, whole context documents, task contexts and saved contexts. Text builders paste one
 * varying fragment into otherwise valid JSON, so a failing case can be traced to that fragment.
 * Read results are flattened to a string, which lets accepted and refused inputs share one
 * comparison. Where a value is written again, the test compares bytes or key order, so the order
 * of keys in these literals matters.
 */
#include <gtest/gtest.h>

#include "manager_json/json_codec.h"
#include "manager_records/context_records.h"
#include "manager_records/saved_context.h"

namespace velbrin::manager {
namespace {

// Used both as the binding's directory and as the identity of the document's root, so the two
// agree in every built document.
constexpr std::string_view kDirectory =
    R"({"canonical_at_claim":"/w","object":{"Unix":{"device":1,"inode":2}}})";

// Keys stand in the order in which json_write_binding emits them. The round-trip test compares its
// output with this text byte for byte, so moving a key here breaks it.
std::string binding_text(std::string_view manager_id = "manager-a1") {
  return R"({"version":1,"manager_id":")" + std::string(manager_id) +
         R"(","record_path":"/w/.velbrin/manager.json","project_id":"p1","directory":)" +
         std::string(kDirectory) + "}";
}

// The source is pasted unquoted into the sources array, so a case may pass an object, an array or
// a malformed record. The contents argument must be a complete JSON value.
std::string document_text(std::string_view source, std::string_view contents = "{}") {
  return R"({"binding":)" + binding_text() +
         R"(,"versions":[{"revision":1,"request_id":"r-1",)"
         R"("imported_at_ms":5,"roots":[{"kind":"project","path":"/w","identity":)" +
         std::string(kDirectory) + R"(}],"sources":[)" + std::string(source) +
         R"(],"discovery_limited":false,"include_project_sources":true}],"contents":)" +
         std::string(contents) + "}";
}

// Success becomes "<ok>", so a text that was accepted by mistake shows up as a mismatch against
// the expected error.
template <class T>
std::string error_of(const manager_json::ReadResult<T>& result) {
  return result ? std::string("<ok>") : result.error().text();
}

std::string binding_error(const std::string& text) {
  manager_json::TextReader reader(text);
  return error_of(read_binding(reader));
}

TEST(ContextRecords, TheSourceStateIsANameOrAnObjectOfThatNameAlone) {
  // Columns count from 1 and point at the last character of the offending value: "Missing" with
  // its quotes fills columns 1 to 9, and the 0 after {"not_text": stands in column 13.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"("too_large")", "ok too_large"},
      {R"( { "not_text" : null } )", "ok not_text"},
      {R"("Missing")",
       "unknown variant `Missing`, expected one of `imported`, `missing`, `unavailable`, "
       "`too_large`, `not_text` at line 1 column 9"},
      {R"({"not_text":0})", "invalid type: integer `0`, expected unit at line 1 column 13"},
      {R"({"missing":null,"imported":null})", "error"},
      {"{}", "error"},
      {"null", "error"},
      {R"(["missing"])", "error"},
  };
  for (const auto& [json, expected] : cases) {
    manager_json::TextReader reader(json);
    auto state = read_source_state(reader);
    // Rows expecting "error" check just that reading fails, not the wording. An unexpected success
    // still yields "ok ..." and fails the comparison.
    const std::string outcome = state ? "ok " + std::string(small_readers::source_state_name(*state))
                                : expected == "error" ? std::string("error")
                                                      : state.error().text();
    EXPECT_EQ(outcome, expected) << json;
  }
}

TEST(ContextRecords, BindingRoundTripAndManagerIdRule) {
  const std::string text = binding_text();
  manager_json::TextReader reader(text);
  auto binding = read_binding(reader);
  ASSERT_TRUE(binding) << error_of(binding);
  std::string written;
  manager_json::StringSink sink(written);
  manager_json::JsonWriter writer(sink);
  ASSERT_TRUE(json_write_binding(writer, *binding));
  EXPECT_EQ(written, binding_text());
  const std::string ok = "<ok>";
  const std::string refused = "invalid Manager ID";
  // The prefix "manager-" has 8 characters, so 120 more make 128, the longest ID accepted here,
  // and 121 more make 129, which is refused. At least one character must follow the prefix;
  // capitals and dots are refused. The expected members are references, so ok and refused must be
  // declared before the table and outlive it.
  const struct {
    std::string id;
    const std::string& expected;
  } cases[] = {{"manager-", refused},
               {"manager-a", ok},
               {"manager-" + std::string(120, 'a'), ok},
               {"manager-" + std::string(121, 'a'), refused},
               {"Manager-a", refused},
               {"manager-a.b", refused}};
  // Cutting the result to the expected length ignores whatever follows the message, while "<ok>"
  // is still compared in full.
  for (const auto& c : cases)
    EXPECT_EQ(binding_error(binding_text(c.id)).substr(0, c.expected.size()), c.expected) << c.id;
}

TEST(ContextRecords, DocumentReading) {
  const std::string imported = R"({"id":")" + std::string(64, 'a') +
                               R"(","root":0,"path":"README.md","state":"imported","hash":"h","bytes":2})";
  // Two rules in one input: the repeated key "h" is accepted and its last value wins, and blanks
  // after the closing brace are allowed. The last case of the table below shows that other
  // trailing characters are not.
  auto document = read_context_document(document_text(imported, R"({"h":"one","h":"two"})") + " \n");
  ASSERT_TRUE(document) << error_of(document);
  EXPECT_EQ(document->contents.at("h"), "two");
  EXPECT_EQ(document->versions[0].sources[0].state, SourceState::Imported);

  // The hash key is left out entirely and the state uses its object form. Both are valid, and the
  // absent hash reads as an empty optional.
  const std::string no_hash = R"({"id":"x","root":0,"path":"a","state":{"missing":null},"bytes":0})";
  auto missing = read_context_document(document_text(no_hash));
  ASSERT_TRUE(missing) << error_of(missing);
  EXPECT_FALSE(missing->versions[0].sources[0].hash);

  // Each row breaks one thing in a source record. The array row shows that a record may be given
  // by position, but then needs 6 elements; it has 5, so the error reports length 5.
  const struct {
    std::string text;
    std::string error_start;
  } cases[] = {
      {document_text(R"({"id":"x","root":0,"path":"a","state":"Missing","bytes":0})"),
       "unknown variant `Missing`"},
      {document_text(R"({"id":"x","root":0,"path":"a","state":"missing","bytes":1.5})"),
       "invalid type: floating"},
      {document_text(R"({"id":"x","root":-1,"path":"a","state":"missing","bytes":0})"),
       "invalid value: integer `-1`"},
      {document_text(R"({"id":"x","root":0,"path":"a","state":"missing","bytes":0,"extra":1})"),
       "unknown field `extra`"},
      {document_text(R"(["x",0,"a","missing",null])"),
       "invalid length 5, expected struct SourceRecord with 6 elements"},
      {document_text(no_hash) + "x", "trailing characters"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_of(read_context_document(c.text)).substr(0, c.error_start.size()), c.error_start)
        << c.text;
}

TEST(ContextRecords, TaskContextWrittenWithNullsAndReadBack) {
  // The usage text is pasted in without escaping, so it must not contain a quote, backslash or
  // control character, or this JSON would no longer parse.
  const std::string bare = R"({"project_id":"p1","context_revision":0,"sources":[],"omitted_sources":0,)"
                           R"("unavailable_sources":0,"discovery_limited":false,"usage":")" +
                           std::string(kTaskContextUsage) + "\"}";
  manager_json::TextReader reader(bare);
  auto context = read_task_context(reader);
  ASSERT_TRUE(context) << error_of(context);
  EXPECT_FALSE(context->imported_at_ms);
  EXPECT_FALSE(context->goal);
  std::string written;
  ASSERT_TRUE(write_task_context(*context, written));
  // Reading accepts missing optional keys, but writing spells them out as null, so the written
  // text is longer than the one read.
  EXPECT_NE(written.find(R"("imported_at_ms":null,"goal":null)"), std::string::npos);
  // Writing the same value into a fresh string must give the same bytes.
  std::string again;
  ASSERT_TRUE(write_task_context(*context, again));
  EXPECT_EQ(again, written);
  EXPECT_EQ(kTaskContextUsage.size(), 217u);

  const std::string goal_without_acceptance = R"({"id":"g","objective":"o"})";
  manager_json::TextReader goal_reader(goal_without_acceptance);
  // The 28 characters cover "missing field " (14), the quoted name (12) and " a", the start of the
  // position that follows.
  EXPECT_EQ(error_of(manager_json::Json<GoalContext>::read(goal_reader)).substr(0, 28),
            "missing field `acceptance` a");
}

}  // namespace
}  // namespace velbrin::manager

namespace velbrin::manager {
namespace {

// An absent transport is omitted, not written as null. When present it becomes the first key,
// ahead of "format", and both forms must read back equal to the value saved.
TEST(SavedContextRecord, TransportIsLeftOutWhenAbsent) {
  SavedContext saved;
  saved.request_id = "req-1";
  saved.task_id = "t";
  saved.task_revision = 1;
  saved.context.project_id = "p1";
  auto bare = write_task_context_record(saved);
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->starts_with(R"({"format":"velbrin-task-context-v1","request_id":"req-1",)"));
  EXPECT_EQ(read_saved_context(*bare).value(), saved);
  saved.transport = ExecutionTransport::tui;
  auto tui = write_task_context_record(saved);
  ASSERT_TRUE(tui);
  EXPECT_TRUE(tui->starts_with(R"({"transport":"tui","format":)"));
  EXPECT_EQ(read_saved_context(*tui).value(), saved);

  std::string unknown = *tui;
  // Replaces the 5 characters of the quoted value. The prefix check above proved that the
  // transport comes first, so the first match is the transport and not a later field.
  unknown.replace(unknown.find("\"tui\""), 5, "\"tty\"");
  auto refused = read_saved_context(unknown);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().text().starts_with(
      "unknown variant `tty`, expected one of `tui`, `interactive`, `native_command`"));
}

}  // namespace
}  // namespace velbrin::manager
