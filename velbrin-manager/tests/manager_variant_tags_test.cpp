#include <gtest/gtest.h>

#include "manager_records/variant_tags.h"

namespace velbrin::manager {
namespace {

using TagReader = manager_json::ReadResult<std::size_t> (*)(manager_json::TextReader&);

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
      {helper_response_type_from_text, R"("shutdown_ack")", "11"},
      {helper_response_type_from_text, R"("Hello_ok")",
       "unknown variant `Hello_ok`, expected one of `hello_ok`, `sessions`, `stat`, `dir_entries`, "
       "`upload_started`, `upload_accepted`, `upload_committed`, `download_started`, `download_chunk`, "
       "`dock_stats`, `error`, `shutdown_ack` at line 1 column 10"},
      {native_command_event_kind_from_text, R"( "exited")", "9"},
      {plan_operation_result_kind_from_text, R"("revise_task_dependencies")", "3"},
      {plan_operation_result_kind_from_text, R"("create\u005fgoal")", "0"},
      {receipt_payload_kind_from_text, R"("result")", "1"},
      {receipt_payload_kind_from_text, R"("Started")",
       "unknown variant `Started`, expected `started` or `result` at line 1 column 9"},
      {project_target_kind_from_text, R"("local")", "0"},
      {project_target_kind_from_text, "7",
       "invalid type: integer `7`, expected variant identifier at line 1 column 1"},
      {project_target_kind_from_text, "  ", "EOF while parsing a value at line 1 column 2"},
      {receipt_payload_kind_from_text, "\"\xff\"", "invalid unicode code point at line 1 column 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(tag_of(c.read, c.json), c.expected) << c.json;
}

TEST(VariantTags, AHeldCommandEventTagMayBeItsIndex) {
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

}  // namespace
}  // namespace velbrin::manager
