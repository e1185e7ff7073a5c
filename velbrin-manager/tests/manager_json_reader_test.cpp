#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manager_json/json_record.h"
#include "manager_json_test_support.h"
#include "manager_records/agent_kind.h"
#include "manager_records/run_ref.h"

namespace velbrin::manager_json {
namespace {

using manager::ManagerAgentKind;
using manager::RunRef;
using testing_support::outcome;
using testing_support::read_buffered;
using testing_support::read_text;

struct Case {
  const char* json;
  const char* expected;  // "ok" or the error text with its position
};

TEST(ManagerJsonReader, RunRefForms) {
  const Case cases[] = {
      {R"({"run_id":"r","task_revision":3,"launch_id":"l"})", "ok"},
      {R"({"launch_id":"l","task_revision":3,"run_id":"r"})", "ok"},
      {R"(["r",3,"l"])", "ok"},
      {R"( {"run_id":"r","task_revision":3,"launch_id":"l","extra":{"x":[1,{"y":null}]}} )", "ok"},
      {R"({"run_id":"r","task_revision":3})", "missing field `launch_id` at line 1 column 32"},
      {R"({})", "missing field `run_id` at line 1 column 2"},
      {R"({"run_id":"r","run_id":"r","task_revision":3,"launch_id":"l"})",
       "duplicate field `run_id` at line 1 column 22"},
      {R"(["r",3])", "invalid length 2, expected struct RunRef with 3 elements at line 1 column 7"},
      {R"(["r",3,"l","x"])", "trailing characters at line 1 column 12"},
      {R"(["r",3,"l",])", "trailing comma at line 1 column 12"},
      {R"(["r",3,"l")", "EOF while parsing a list at line 1 column 10"},
      {R"("r")", "invalid type: string \"r\", expected struct RunRef at line 1 column 3"},
      {R"({"run_id":"r","task_revision":-1,"launch_id":"l"})",
       "invalid value: integer `-1`, expected u64 at line 1 column 32"},
      {R"({"run_id":"r","task_revision":1.5,"launch_id":"l"})",
       "invalid type: floating point `1.5`, expected u64 at line 1 column 33"},
      {R"({"run_id":"r","task_revision":18446744073709551615,"launch_id":"l"})", "ok"},
      {R"({"run_id":"r","task_revision":18446744073709551616,"launch_id":"l"})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 50"},
      {R"({"run_id":null,"task_revision":1,"launch_id":"l"})",
       "invalid type: null, expected a string at line 1 column 14"},
      {R"({"run_id":"r","task_revision":1,"launch_id":"l"} x)", "trailing characters at line 1 column 50"},
      {"{\n  \"run_id\": 5\n}", "invalid type: integer `5`, expected a string at line 2 column 13"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\"run_id\" \"r\"}", "expected `:` at line 1 column 11"},
      {"{\"run_id\":\"r\" \"x\"}", "expected `,` or `}` at line 1 column 15"},
      {"{\"run_id\":\"r\",}", "trailing comma at line 1 column 15"},
      {"{run_id:1}", "key must be a string at line 1 column 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(read_text<RunRef>(c.json)), c.expected) << c.json;
  }
}

TEST(ManagerJsonReader, BufferedRunRefForms) {
  const Case cases[] = {
      {R"({"run_id":"r","task_revision":3,"launch_id":"l","x":[1]})", "ok"},
      {R"(["r",3,"l"])", "ok"},
      {R"(["r",3,"l","x"])", "invalid length 4, expected 3 elements in sequence"},
      {R"(["r"])", "invalid length 1, expected struct RunRef with 3 elements"},
      {R"(true)", "invalid type: boolean `true`, expected struct RunRef"},
      {R"({"run_id":"r","run_id":"r"})", "duplicate field `run_id`"},
      {R"({"run_id":"r","task_revision":-3,"launch_id":"l"})", "invalid value: integer `-3`, expected u64"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(read_buffered<RunRef>(c.json)), c.expected) << c.json;
  }
}

TEST(ManagerJsonReader, AgentKindForms) {
  const Case cases[] = {
      {R"("Codex")", "ok"},
      {R"({"Codex":null})", "ok"},
      {R"({ "Codex" : null })", "ok"},
      {R"("codex")",
       "unknown variant `codex`, expected one of `ClaudeCode`, `Codex`, `OpenCode` at line 1 column 7"},
      {R"({"Codex":{}})", "invalid type: map, expected unit at line 1 column 9"},
      {R"({"Codex":null,"OpenCode":null})", "expected value at line 1 column 13"},
      {R"({})", "expected value at line 1 column 2"},
      {R"(1)", "invalid type: integer `1`, expected enum ManagerAgentKind at line 1 column 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(read_text<ManagerAgentKind>(c.json)), c.expected) << c.json;
  }
  EXPECT_EQ(*read_text<ManagerAgentKind>(R"({"Codex":null})"), ManagerAgentKind::Codex);
  EXPECT_EQ(outcome(read_buffered<ManagerAgentKind>("{}")),
            "invalid value: map, expected map with a single key");
  EXPECT_EQ(outcome(read_buffered<ManagerAgentKind>("[]")), "invalid type: sequence, expected string or map");
}

TEST(ManagerJsonReader, NestingBudget) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse_document(nested(127)));
  EXPECT_EQ(parse_document(nested(128)).error().message, "recursion limit exceeded");
  // Skipped values of unknown keys use no budget.
  const std::string skipped =
      R"({"run_id":"r","task_revision":1,"launch_id":"l","deep":)" + nested(500) + "}";
  EXPECT_EQ(outcome(read_text<RunRef>(skipped)), "ok");
  EXPECT_NE(outcome(read_buffered<RunRef>(skipped)), "ok");
}

TEST(ManagerJsonReader, SkippedValuesMustBeWellFormed) {
  EXPECT_EQ(outcome(read_text<RunRef>(R"({"x":[1,],"run_id":"r","task_revision":1,"launch_id":"l"})")),
            "trailing comma at line 1 column 9");
  EXPECT_EQ(outcome(read_text<RunRef>(R"({"x":{"a" 1}})")), "expected `:` at line 1 column 11");
  EXPECT_EQ(outcome(read_text<RunRef>(R"({"x":tru})")), "expected ident at line 1 column 9");
}

TEST(ManagerJsonReader, StringEscapesDecode) {
  auto run = read_text<RunRef>(
      R"({"run_\u0069d":"a\"b\\c\td\u0001\u00e9\ud83d\ude00","task_revision":0,"launch_id":""})");
  ASSERT_TRUE(run) << run.error().text();
  EXPECT_EQ(run->run_id, "a\"b\\c\td\x01\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(outcome(read_text<RunRef>("{\"run_id\":\"a\x01\"}")),
            "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 13");
  EXPECT_EQ(outcome(read_text<RunRef>("{\"run_id\":\"\xff\"}")),
            "invalid unicode code point at line 1 column 12");
  EXPECT_EQ(outcome(read_text<RunRef>(R"({"run_id":"\q"})")), "invalid escape at line 1 column 13");
}

}  // namespace
}  // namespace velbrin::manager_json
