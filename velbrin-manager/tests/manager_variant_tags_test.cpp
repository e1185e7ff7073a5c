/*
 * Checks how the name in a tagged JSON record becomes the index of its variant, and the exact
 * message when it does not. The tag readers are tested alone first, on text and on values already
 * parsed. The record readers are then run on whole objects to show that they give the same
 * refusals.
 */
#include <gtest/gtest.h>

#include "manager_json/json_codec.h"
#include "manager_records/native_command_event.h"
#include "manager_records/receipt_payload.h"
#include "manager_records/result_records.h"
#include "manager_records/variant_tags.h"

namespace velbrin::manager {
namespace {

using TagReader = manager_json::ReadResult<std::size_t> (*)(manager_json::TextReader&);

// Gives the index as decimal text or else the error's message, so one expected column serves both
// outcomes.
std::string tag_of(TagReader read, std::string_view json) {
  manager_json::TextReader reader(json);
  auto index = read(reader);
  return index ? std::to_string(*index) : index.error().text();
}

TEST(VariantTags, EachReaderMapsItsNamesAndRefusesOthers) {
  struct Case {
    TagReader read;
    std::string_view json;
    std::string_view expected;
  };
  const Case cases[] = {
      {native_command_event_kind_from_bytes, R"( "exited")", "9"},
      {native_command_event_kind_from_bytes, R"("Exited")",
       "unknown variant `Exited`, expected one of `begin_launch_prompt`, `child_spawned`, `begin_write`, "
       "`written`, `uncertain`, `session_bound`, `started`, `result`, `failed`, `exited` at line 1 column 8"},
      {plan_operation_result_kind_from_text, R"("revise_task_dependencies")", "3"},
      {plan_operation_result_kind_from_text, R"("create\u005fgoal")", "0"},
      {plan_operation_result_kind_from_text, "null",
       "invalid type: null, expected variant identifier at line 1 column 4"},
      {receipt_payload_kind_from_bytes, R"("result")", "1"},
      {receipt_payload_kind_from_bytes, R"("Started")",
       "unknown variant `Started`, expected `started` or `result` at line 1 column 9"},
      {receipt_payload_kind_from_bytes, "7",
       "invalid type: integer `7`, expected variant identifier at line 1 column 1"},
      {receipt_payload_kind_from_bytes, "  ", "EOF while parsing a value at line 1 column 2"},
      {receipt_payload_kind_from_bytes, "\"\xff\"", "invalid unicode code point at line 1 column 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(tag_of(c.read, c.json), c.expected) << c.json;
}

TEST(VariantTags, AHeldCommandEventTagMayBeItsIndex) {
  // A parsed value may carry the index itself, from 0 to 9, so 10 is out of range. These messages
  // have no line or column because there is no text position left to report.
  const std::pair<manager_json::Value, std::string_view> cases[] = {
      {manager_json::Value{std::uint64_t{9}}, "9"},
      {manager_json::Value{std::string("written")}, "3"},
      {manager_json::Value{std::uint64_t{10}},
       "invalid value: integer `10`, expected variant index 0 <= i < 10"},
      {manager_json::Value{true}, "invalid type: boolean `true`, expected variant identifier"},
  };
  for (const auto& [value, expected] : cases) {
    auto index = native_command_event_kind_from_content(value);
    EXPECT_EQ(index ? std::to_string(*index) : index.error().text(), expected);
  }
}

// Drops the record and keeps the verdict, since readers of different record types share this
// helper.
template <class Read>
std::string read_outcome(Read read, std::string_view json) {
  manager_json::TextReader reader(json);
  auto record = read(reader);
  return record ? std::string("ok") : record.error().text();
}

// The record readers stop at their tag with the tag reader's own refusal.
TEST(VariantTags, TheRecordReadersReadTheirTagsThroughThem) {
  // The closing quote of "Result" is the 16th byte of the object, which is where the refusal
  // points.
  EXPECT_EQ(read_outcome(read_receipt_payload, R"({"kind":"Result","report":"r"})"),
            "unknown variant `Result`, expected `started` or `result` at line 1 column 16");
  EXPECT_EQ(read_outcome(read_receipt_payload, R"({"kind":"r\u0065sult","report":"r"})"), "ok");
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the message and leaves out the long list of names. The tag also comes after
  // another field here.
  EXPECT_EQ(read_outcome(read_native_command_event, R"({"code":1,"kind":"Exited"})")
                .rfind("unknown variant `Exited`, expected one of `begin_launch_prompt`", 0),
            0u);
  EXPECT_EQ(read_outcome(read_native_command_event, R"({"code":1,"kind":"exited"})"), "ok");
  // Once the document is parsed, the numeric tag 9 is accepted and selects the same variant as
  // "exited".
  auto held = *manager_json::parse_document(R"({"kind":9,"code":1})");
  auto event = read_native_command_event_content(held);
  ASSERT_TRUE(event) << event.error().text();
  EXPECT_TRUE(std::holds_alternative<native_command::Exited>(*event));
  // One unknown tag inside the operations list makes the whole plan fail, with the tag reader's
  // message at the front.
  auto plan = read_plan_record_document(
      R"({"version":1,"planning_id":"p","configuration_revision":1,"operations":[{"kind":"Create_goal"}]})");
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error().text().rfind("unknown variant `Create_goal`, expected one of `create_goal`", 0), 0u)
      << plan.error().text();
}

}  // namespace
}  // namespace velbrin::manager
