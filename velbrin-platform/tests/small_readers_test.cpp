/*
 * Checks small conversions between values and text: error messages, state names and a list of
 * results read from JSON. The list reader takes the reader for one item from its caller, so the
 * test supplies a short one.
 */
#include <gtest/gtest.h>

#include "small_readers/error_texts.h"

namespace velbrin::small_readers {
namespace {

TEST(SmallReaders, ErrorTexts) {
  EXPECT_EQ(pty_error_text(pty_error::Io{""}), "PTY I/O failed: ");
  EXPECT_EQ(pty_error_text(pty_error::Spawn{"no such program"}), "PTY spawn failed: no such program");
}

}  // namespace
}  // namespace velbrin::small_readers

#include "small_readers/manager_values.h"

namespace velbrin::small_readers {
namespace {

TEST(SmallReaders, SourceStateNames) {
  EXPECT_EQ(source_state_name(SourceState::Imported), "imported");
  EXPECT_EQ(source_state_name(SourceState::Unavailable), "unavailable");
  EXPECT_EQ(source_state_name(SourceState::NotText), "not_text");
}

TEST(SmallReaders, PlanOperationResults) {
  // Reads one item down to its "kind" text, which is enough to see order and failures.
  const std::function<strict_json::JsonResult<std::string>(const strict_json::JsonNode&)> kind =
      [](const strict_json::JsonNode& node) -> strict_json::JsonResult<std::string> {
    static const strict_json::RecordShape shape{{"kind", "goal_id"}};
    auto record = strict_json::Record::read(node, shape, "PlanOperationResult");
    if (!record) return fail(record.error());
    return record->get("kind", [](const strict_json::JsonNode& n) {
      // The position of the matched name is dropped and the node's own text returned; a name
      // outside the list, such as "delete", is an error.
      return strict_json::read_variant_name(n, {"create_goal", "create_task"}).map([&](std::size_t) {
        return *n.text();
      });
    });
  };
  // Takes the parse result unchecked, so only well-formed JSON may be passed; the trailing comma
  // below goes to the parser directly.
  auto read = [&](const char* text) { return read_plan_operation_results(*strict_json::parse(text), kind); };
  EXPECT_TRUE(read(" [ ] ")->empty());
  EXPECT_EQ(read(R"([{"goal_id": "g", "kind": "create_goal"}])").value(),
            std::vector<std::string>{"create_goal"});
  EXPECT_EQ(read("null").error(), "invalid type: null, expected a sequence");
  // One bad item fails the whole list, though the item before it is good.
  EXPECT_FALSE(read(R"([{"kind": "create_goal"}, {"kind": "delete"}])"));
  EXPECT_FALSE(strict_json::parse(R"([{"kind": "create_goal"},])"));
}

}  // namespace
}  // namespace velbrin::small_readers
