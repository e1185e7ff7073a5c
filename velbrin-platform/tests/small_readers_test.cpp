#include <gtest/gtest.h>

#include "small_readers/error_texts.h"
#include "small_readers/json_picks.h"

namespace velbrin::small_readers {
namespace {

TEST(SmallReaders, ErrorTexts) {
  EXPECT_EQ(pty_error_text(pty_error::Io{""}), "PTY I/O failed: ");
  EXPECT_EQ(pty_error_text(pty_error::Spawn{"no such program"}), "PTY spawn failed: no such program");
}

TEST(SmallReaders, ArgvStrings) {
  auto array = [](const char* text) { return *strict_json::parse(text)->array(); };
  EXPECT_EQ(collect_argv_strings(array(R"(["git", "", "git"])")),
            (std::vector<std::string>{"git", "", "git"}));
  EXPECT_EQ(collect_argv_strings(array(R"(["a", 1, null])")).error(),
            "Agent Bridge MCP argv must contain strings");
  EXPECT_EQ(collect_argv_strings(array(R"(["a", ["b"]])")).error(),
            "Agent Bridge MCP argv must contain strings");
  EXPECT_TRUE(collect_argv_strings(array("[]"))->empty());
}

TEST(SmallReaders, TaskToolUses) {
  auto document = strict_json::parse(R"([{"name": "Task", "input": {}}, {"name": "task"}, {"name": "Task "},
      {"name": ["Task"]}, {"id": 1}, "Task", {"name": "Task"}])");
  std::vector<const strict_json::JsonNode*> values;
  for (const auto& element : *document->array()) values.push_back(&element);
  auto tasks = select_task_tool_uses(values);
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0], values[0]);
  EXPECT_EQ(tasks[1], values[6]);
  EXPECT_TRUE(select_task_tool_uses({}).empty());
}

}  // namespace
}  // namespace velbrin::small_readers

#include "small_readers/manager_values.h"

namespace velbrin::small_readers {
namespace {

strict_json::JsonResult<SourceState> source(const char* text) {
  return read_source_state(*strict_json::parse(text));
}

TEST(SmallReaders, SourceState) {
  EXPECT_EQ(source(R"("too_large")").value(), SourceState::TooLarge);
  EXPECT_EQ(source(R"( {"not_text" : null} )").value(), SourceState::NotText);
  EXPECT_EQ(source(R"("Missing")").error(),
            "unknown variant `Missing`, expected one of `imported`, `missing`, `unavailable`, `too_large`, "
            "`not_text`");
  EXPECT_EQ(source(R"({"missing": 0})").error(), "invalid type: integer `0`, expected unit");
  for (const char* text : {R"({"missing": null, "imported": null})", "{}", "null", "[\"missing\"]", "1"}) {
    EXPECT_FALSE(source(text)) << text;
  }
  EXPECT_EQ(source_state_name(SourceState::Unavailable), "unavailable");
}

TEST(SmallReaders, PlanOperationResults) {
  const std::function<strict_json::JsonResult<std::string>(const strict_json::JsonNode&)> kind =
      [](const strict_json::JsonNode& node) -> strict_json::JsonResult<std::string> {
    static const strict_json::RecordShape shape{{"kind", "goal_id"}};
    auto record = strict_json::Record::read(node, shape, "PlanOperationResult");
    if (!record) return fail(record.error());
    return record->get("kind", [](const strict_json::JsonNode& n) {
      return strict_json::read_variant_name(n, {"create_goal", "create_task"}).map([&](std::size_t) {
        return *n.text();
      });
    });
  };
  auto read = [&](const char* text) { return read_plan_operation_results(*strict_json::parse(text), kind); };
  EXPECT_TRUE(read(" [ ] ")->empty());
  EXPECT_EQ(read(R"([{"goal_id": "g", "kind": "create_goal"}])").value(),
            std::vector<std::string>{"create_goal"});
  EXPECT_EQ(read("null").error(), "invalid type: null, expected a sequence");
  EXPECT_FALSE(read(R"([{"kind": "create_goal"}, {"kind": "delete"}])"));
  EXPECT_FALSE(strict_json::parse(R"([{"kind": "create_goal"},])"));
}

}  // namespace
}  // namespace velbrin::small_readers
